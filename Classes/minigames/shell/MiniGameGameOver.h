// The pop-up every game opens when play ends: a panel over a dimmed screen with one OK button,
// which hands over to the game's ToResult once and closes. The interstitial it asks for 0.7 s
// after opening is timed on the mini-game service, so it comes whether or not OK closed the
// pop-up by then. The delegate is not owned.
#pragma once

#include "engine/widgets/Layer.h"

class MiniGameGameOverDelegate;
namespace MINIGAMEUI {
class MiniGamePopLayer;
}  // namespace MINIGAMEUI

class MiniGameGameOver : public engine::Layer {
 public:
  static MiniGameGameOver* create();
  // A scene node holding a new pop-up at z 1; the game adds it to its own scene at z 10.
  static engine::Node* scene(MiniGameGameOverDelegate* delegate);
  bool init() override;

  static void loadADInterstitial(float dt);
  void close();
  void clickOk(engine::Ref* sender);

  void setDelegate(MiniGameGameOverDelegate* delegate) { delegate_ = delegate; }

 private:
  MINIGAMEUI::MiniGamePopLayer* popLayer_ = nullptr;  // child
  MiniGameGameOverDelegate* delegate_ = nullptr;      // not owned
};
