// The tap-to-start overlay: a tapping finger over a screen dimmed by half; on the update after
// the first touch it calls goStart on the delegate and closes itself. The touch itself is
// swallowed by its pop layer. The delegate is not owned.
#pragma once

#include "engine/widgets/Layer.h"

class MiniGameTapLayerFinishedDelegate;
namespace MINIGAMEUI {
class MiniGamePopLayer;
}  // namespace MINIGAMEUI

class MiniGameTapLayer : public engine::Layer {
 public:
  static MiniGameTapLayer* create(MiniGameTapLayerFinishedDelegate* delegate);
  // A scene node holding a new overlay at z 1; the game adds it to its scene at z 10.
  static engine::Node* scene(MiniGameTapLayerFinishedDelegate* delegate);
  bool init() override;
  void update(float dt) override;

  void close();
  void setDelegate(MiniGameTapLayerFinishedDelegate* delegate) { delegate_ = delegate; }

 private:
  MINIGAMEUI::MiniGamePopLayer* popLayer_ = nullptr;      // child
  MiniGameTapLayerFinishedDelegate* delegate_ = nullptr;  // not owned
};
