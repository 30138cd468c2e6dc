// Unlocks a stage of the hall route (3 to 6) by a rewarded video, when one is ready at set-up, or
// by winning its mini-game stop's challenge (stop = stage - 2). On the mini-game way it stays
// under the pushed rules screen and completes on coming back from a won challenge. While it lives
// a finished video is reported as the scene notification.
#pragma once

#include "dialogs/UnlockTipLayer.h"

class UI_GoToMiniGameTipLayerDelegate;

class UI_GoToMiniGameTipLayer : public UnlockTipLayer {
 public:
  // A stage outside 3..6 has no challenge: logged, null.
  static UI_GoToMiniGameTipLayer* create(int unused, int stage);
  using QZIAPScene::init;
  virtual bool init(int unused, int stage);

  void setGoToMiniGameTipDelegate(UI_GoToMiniGameTipLayerDelegate* delegate) { delegate_ = delegate; }
  static bool bMiniGameLevelUnlocked(int client, int stop);
  static bool bNeedMiniTipLayer(int client, int stop);

  void clickUnLockStageByVideoCallback(engine::Ref* sender);
  void clickUnLockStageByPlayCallback(engine::Ref* sender);
  void goBack(engine::Ref* sender);
  void purchaseSucceededByVideoOrMiniGames(engine::Ref* object);

  engine::Sprite* getLock() const { return lock_; }

 public:
  UI_GoToMiniGameTipLayer() = default;  // use create()

 protected:
  void onVideoNotification() override { purchaseSucceededByVideoOrMiniGames(nullptr); }
  void onChallengeWon() override { purchaseSucceededByVideoOrMiniGames(nullptr); }
  void removeSp(engine::Ref* sender) override;

 private:
  int stage_ = 0;
  UI_GoToMiniGameTipLayerDelegate* delegate_ = nullptr;  // not owned
  engine::Sprite* lock_ = nullptr;                       // child at z 0
  bool videoChosen_ = false;
};
