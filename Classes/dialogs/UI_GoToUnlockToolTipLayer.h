// Unlocks one tool (1 to 6) by a rewarded video, when one is ready at set-up, or by winning a
// mini-game challenge; on success it hands the node it was opened for back to its delegate. Any
// rewarded video that finishes while it is shown unlocks it.
#pragma once

#include "dialogs/UnlockTipLayer.h"

namespace engine {
class Node;
}

class UI_GoToUnlockToolTipLayerDelegate;

// 0: a tool of the first kind; any other value: of the second kind.
using UnlockToolType = int;

class UI_GoToUnlockToolTipLayer : public UnlockTipLayer {
 public:
  // A tool outside 1..6 has no challenge: logged, null.
  static UI_GoToUnlockToolTipLayer* create(engine::Node* target, UnlockToolType type, int tool);
  using QZIAPScene::init;
  virtual bool init(engine::Node* target, UnlockToolType type, int tool);

  void setGoToUnlockToolTipLayerDelegate(UI_GoToUnlockToolTipLayerDelegate* delegate) {
    delegate_ = delegate;
  }

  void clickUnLockToolOneTimeByPlayVideoCallback(engine::Ref* sender);
  void clickUnLockToolOneTimeByMiniGamesCallback(engine::Ref* sender);
  void closePanel(engine::Ref* sender);
  void unlockToolOneTimeByVideoOnSucceeded(engine::Ref* object);
  void productUnlockSucceeded(const char* unused);

 public:
  UI_GoToUnlockToolTipLayer() = default;  // use create()

 protected:
  void onVideoNotification() override { unlockToolOneTimeByVideoOnSucceeded(nullptr); }
  void onChallengeWon() override { productUnlockSucceeded(nullptr); }
  void removeSp(engine::Ref* sender) override;

 private:
  int tool_ = 0;
  UI_GoToUnlockToolTipLayerDelegate* delegate_ = nullptr;  // not owned
  engine::Node* target_ = nullptr;                         // not owned
  UnlockToolType type_ = 0;
};
