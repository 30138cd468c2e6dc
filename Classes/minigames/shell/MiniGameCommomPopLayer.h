// The prize pop-up: makes a prize current and offers to play for it. Its play button pushes the
// catalogue with that prize kept; buy and close only remove the pop-up. No button plays a sound.
// The dimming pop layer is a child; nothing opens this pop-up in the game's flows.
#pragma once

#include "minigames/shell/MiniGameBaseLayer.h"

class MiniGamePropInfo;
namespace MINIGAMEUI {
class MiniGamePopLayer;
}  // namespace MINIGAMEUI

class MiniGameCommomPopLayer : public MiniGameBaseLayer {
 public:
  // A scene node holding the pop-up at z 0, for the opener to add to the running scene; `prize`
  // becomes the current prize (retained by the shared service, the previous one released).
  static engine::Node* scene(MiniGamePropInfo* prize);
  static MiniGameCommomPopLayer* create();
  ~MiniGameCommomPopLayer() override;
  bool init() override;

  void BuyAllProp(engine::Ref* sender);
  void UseThisProp(engine::Ref* sender);
  void ClosePopLayer(engine::Ref* sender);

 private:
  void close();

  MINIGAMEUI::MiniGamePopLayer* popLayer_ = nullptr;  // child
};
