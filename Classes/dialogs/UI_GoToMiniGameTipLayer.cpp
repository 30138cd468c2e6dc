/*
 * Shows a lock and a tip panel for a closed stage, and opens the stage by a rewarded video or by a
 * challenge in a mini-game. Whether a video is cached at set-up decides which way is offered. Each
 * way first marks in GameSharedService that a stage is to be unlocked, so that the later result is
 * taken for the stage. On success the panel drops, the lock opens and fades, and a stage won by
 * video is recorded. The delegate is told before the layer is removed.
 */
#include "dialogs/UI_GoToMiniGameTipLayer.h"

#include <string>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/UI_GoToMiniGameTipLayerDelegate.h"
#include "dialogs/UnlockChallenges.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "minigames/shell/ChallengeStart.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

using namespace engine;

UI_GoToMiniGameTipLayer* UI_GoToMiniGameTipLayer::create(int unused, int stage) {
  UnlockChallenges::Challenge challenge;
  // Checked before anything is built, so a stage without a challenge gives null and the play
  // callback can count on finding one.
  if (!UnlockChallenges::forStage(stage, challenge)) {
    logError("UI_GoToMiniGameTipLayer: no challenge for stage %d", stage);
    return nullptr;
  }
  return createAutoreleased<UI_GoToMiniGameTipLayer>(
      [unused, stage](UI_GoToMiniGameTipLayer* d) { return d->init(unused, stage); });
}

bool UI_GoToMiniGameTipLayer::init(int /*unused*/, int stage) {
  if (!QZIAPScene::init()) return false;
  videoChosen_ = false;
  stage_ = stage;
  delegate_ = nullptr;
  miniGameUnlockState = 0;
  Look look;
  // Asked once and used for both title and action, so the two agree even if a video arrives or
  // runs out while the tip is open.
  const bool video = QKAD::isCacheRewardedVideo();
  look.title = video ? "unlock/h1.png" : "unlock/ui_wz_1.png";
  look.buttonNormal = "unlock/ul1.png";
  look.buttonPressed = "unlock/ul2.png";
  look.action = video ? menuSelector(&UI_GoToMiniGameTipLayer::clickUnLockStageByVideoCallback)
                      : menuSelector(&UI_GoToMiniGameTipLayer::clickUnLockStageByPlayCallback);
  look.close = menuSelector(&UI_GoToMiniGameTipLayer::goBack);
  look.wait = 1.0f;
  look.videoNotification = "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE";
  // The lock is a child of the layer, not of the panel, so it can stay for its animation after the
  // panel is dropped.
  lock_ = Sprite::create("unlock/ui_suo1.png");
  if (lock_ == nullptr) return false;
  lock_->setPosition(0.5f * kSizeDevice.width, 0.5f * kSizeDevice.height);
  addChild(lock_, 0);
  // Until this layer goes, a finished video unlocks the stage.
  GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Stage);
  return buildTip(look);
}

// The arguments change places: callers give the client first, the service wants the stop first.
bool UI_GoToMiniGameTipLayer::bMiniGameLevelUnlocked(int client, int stop) {
  return GameSharedService::getGameInstance()->getIsStopWon(stop, client);
}

// The plain opposite of bMiniGameLevelUnlocked, with the same argument order.
bool UI_GoToMiniGameTipLayer::bNeedMiniTipLayer(int client, int stop) {
  return !bMiniGameLevelUnlocked(client, stop);
}

void UI_GoToMiniGameTipLayer::clickUnLockStageByVideoCallback(Ref* /*sender*/) {
  askForVideo();
  // Remembered so that purchaseSucceededByVideoOrMiniGames records the stage as won; the play
  // button leaves it false.
  videoChosen_ = true;
}

void UI_GoToMiniGameTipLayer::clickUnLockStageByPlayCallback(Ref* /*sender*/) {
  DialogFrame::playClick("sub_button.mp3");
  GameSharedService* shared = GameSharedService::getGameInstance();
  // The stored index is two below the stage number, so stage 5 becomes 3. The same offset is used
  // when a video win is recorded, and the two must stay in step.
  shared->setMiniGameLevelIndex(stage_ - 2);
  shared->setUnlockStateOnPlayMiniGames(UnlockStateOnPlayMiniGames_Stage);
  const int client = shared->getPeopleIndex();
  if (client < 1 || client > 4)
    logError("%s function:%s line:%d", __FILE__, "clickUnLockStageByPlayCallback", __LINE__);
  if (stage_ < UnlockChallenges::kFirstStage || stage_ > UnlockChallenges::kLastStage)
    logError("%s function:%s line:%d", __FILE__, "clickUnLockStageByPlayCallback", __LINE__);
  UnlockChallenges::Challenge challenge;
  // The result is not tested because create has already refused stages that have no challenge.
  UnlockChallenges::forStage(stage_, challenge);
  ChallengeStart::start(challenge.gameId, challenge.target);
}

void UI_GoToMiniGameTipLayer::goBack(Ref* /*sender*/) { closeTip(); }

void UI_GoToMiniGameTipLayer::purchaseSucceededByVideoOrMiniGames(Ref* /*object*/) {
  // The animation needs both a dropped panel and a lock; the record further down depends on
  // neither.
  if (dropPanel() && lock_ != nullptr) {
    // If the open lock's picture cannot be loaded, the closed one is animated instead.
    if (Texture2D* opened = TextureCache::getInstance()->addImage("unlock/ui_suo2.png"))
      lock_->setTexture(opened);
    // The open lock shows for 0.3 seconds, then shrinks and fades together for another 0.3, so
    // lockDisapareCallBack comes after about 0.6 seconds.
    lock_->runAction(Sequence::create(DelayTime::create(0.3f),
                                      Spawn::create(ScaleTo::create(0.3f, 0), FadeOut::create(0.3f), nullptr),
                                      CallFunc::create([this]() { lockDisapareCallBack(); }), nullptr));
  }
  // Only the video way writes the win here, under the current client and the index two below the
  // stage.
  if (videoChosen_) {
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setIsStopWon(stage_ - 2, shared->getPeopleIndex());
  }
}

void UI_GoToMiniGameTipLayer::removeSp(Ref* /*sender*/) {
  UI_GoToMiniGameTipLayerDelegate* delegate = delegate_;
  // Holds the layer through the delegate's call, which may remove it, so that the removal below
  // still has a live object.
  RefPtr<Node> keep(this);
  if (delegate != nullptr) delegate->onStageUnlockSucceeded();
  removeFromParentAndCleanup(true);
}
