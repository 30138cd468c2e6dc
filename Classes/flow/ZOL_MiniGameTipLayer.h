// The pop-up the hall shows over its map for one of the four mini-game stops: start sets up the
// mini-game shell for the stop's game in challenge mode and pushes its rules screen; close only
// closes. The tip owns its pop layer as a child; removal with clean-up cancels its pending timers.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class Ref;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}  // namespace QZUI

// Target scores by client (rows 1 to 4) and stop (columns 1 to 4): [(client - 1) * 4 + stop - 1].
extern int MinigameTargetScores[16];

class ZOL_MiniGameTipLayer : public engine::Layer {
 public:
  // Null when the set-up fails. The caller adds the tip to the running scene.
  static ZOL_MiniGameTipLayer* create(int stop);
  ZOL_MiniGameTipLayer() = default;  // public for the two-phase factory; use create

  using engine::Layer::init;
  virtual bool init(int stop);  // stop 1 to 4

  // --- Handlers ---
  void clickStart(engine::Ref* sender);  // the pressed item
  void goStart(float dt);
  void goBack(engine::Ref* sender);
  void loadCB(float dt);

 private:
  int stop_ = 0;                          // hall stop 1 to 4
  QZUI::QZPopLayer* popLayer_ = nullptr;  // child
};
