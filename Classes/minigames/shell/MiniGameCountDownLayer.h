// The countdown overlay: 3, 2, 1 and GO, one second each, over the undimmed game, then goStart on
// the delegate and the overlay closes itself. Its pop layer swallows every touch meanwhile. The
// delegate is not owned; the scene node that held the overlay stays in the game's scene, empty.
#pragma once

#include "engine/widgets/Layer.h"

class MiniGameCountDownFinishedDelegate;
namespace MINIGAMEUI {
class MiniGamePopLayer;
}  // namespace MINIGAMEUI
namespace engine {
class Sprite;
}  // namespace engine

class MiniGameCountDownLayer : public engine::Layer {
 public:
  static MiniGameCountDownLayer* create();
  // A scene node holding a new overlay at z 1; the game adds it to its scene at z 10.
  static engine::Node* scene(MiniGameCountDownFinishedDelegate* delegate);
  bool init() override;  // plays the first beep at once

  void close();
  void setDelegate(MiniGameCountDownFinishedDelegate* delegate) { delegate_ = delegate; }

 private:
  void showStep(int step);  // the picture and sound of step 0 (3) .. 3 (GO), then the next
  void finish();

  MINIGAMEUI::MiniGamePopLayer* popLayer_ = nullptr;       // child
  MiniGameCountDownFinishedDelegate* delegate_ = nullptr;  // not owned
  engine::Sprite* number_ = nullptr;                       // in the pop layer
};
