/*
 * Fixes one of two unlock routes at set-up: a cached rewarded video gives the video button,
 * otherwise the button starts the tool's mini-game challenge. Both routes meet in
 * productUnlockSucceeded, which drops the panel and plays a short shrink and fade. removeSp then
 * tells the delegate and detaches the layer. The kind of unlock is kept in GameSharedService,
 * written at set-up for the video and on the click for the challenge.
 */
#include "dialogs/UI_GoToUnlockToolTipLayer.h"

#include "app/bridge/QKAD.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/UI_GoToUnlockToolTipLayerDelegate.h"
#include "dialogs/UnlockChallenges.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "minigames/shell/ChallengeStart.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

using namespace engine;

// The challenge found here only proves that the tool has one. It is not kept: the mini-game click
// looks it up again from tool_.
UI_GoToUnlockToolTipLayer* UI_GoToUnlockToolTipLayer::create(Node* target, UnlockToolType type, int tool) {
  UnlockChallenges::Challenge challenge;
  if (!UnlockChallenges::forTool(tool, challenge)) {
    logError("UI_GoToUnlockToolTipLayer: no challenge for tool %d", tool);
    return nullptr;
  }
  return createAutoreleased<UI_GoToUnlockToolTipLayer>(
      [target, type, tool](UI_GoToUnlockToolTipLayer* d) { return d->init(target, type, tool); });
}

bool UI_GoToUnlockToolTipLayer::init(Node* target, UnlockToolType type, int tool) {
  if (!QZIAPScene::init()) return false;
  tool_ = tool;
  type_ = type;
  target_ = target;
  delegate_ = nullptr;
  miniGameUnlockState = 0;
  Look look;
  // Read once, so a video that gets ready later does not change a tip already built. Title and
  // click handler are chosen together: type 0 with a video gets h3.png and the video handler, type
  // 1 without one gets h5.png and the mini-game handler.
  const bool video = QKAD::isCacheRewardedVideo();
  if (video) {
    look.title = type == 0 ? "unlock/h3.png" : "unlock/h4.png";
    look.action = menuSelector(&UI_GoToUnlockToolTipLayer::clickUnLockToolOneTimeByPlayVideoCallback);
  } else {
    look.title = type == 0 ? "unlock/h2.png" : "unlock/h5.png";
    look.action = menuSelector(&UI_GoToUnlockToolTipLayer::clickUnLockToolOneTimeByMiniGamesCallback);
  }
  look.buttonNormal = "unlock/gf1.png";
  look.buttonPressed = "unlock/gf2.png";
  look.close = menuSelector(&UI_GoToUnlockToolTipLayer::closePanel);
  look.videoNotification = "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL";
  // Set on both routes, so the shared state names a tool unlock whichever button the tip shows.
  GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
  return buildTip(look);
}

void UI_GoToUnlockToolTipLayer::clickUnLockToolOneTimeByPlayVideoCallback(Ref* /*sender*/) { askForVideo(); }

void UI_GoToUnlockToolTipLayer::clickUnLockToolOneTimeByMiniGamesCallback(Ref* /*sender*/) {
  DialogFrame::playClick("sub_button.mp3");
  GameSharedService* shared = GameSharedService::getGameInstance();
  shared->setUnlockStateOnPlayMiniGames(type_ == 0 ? UnlockStateOnPlayMiniGames_Tool
                                                   : UnlockStateOnPlayMiniGames_Tool2);
  // No hall stop: a won tool challenge must not record the last stop played.
  shared->setMiniGameLevelIndex(0);
  UnlockChallenges::Challenge challenge;
  // The result needs no check, because create() has already refused a tool without a challenge.
  UnlockChallenges::forTool(tool_, challenge);
  ChallengeStart::start(challenge.gameId, challenge.target);
}

void UI_GoToUnlockToolTipLayer::closePanel(Ref* /*sender*/) { closeTip(); }

void UI_GoToUnlockToolTipLayer::unlockToolOneTimeByVideoOnSucceeded(Ref* /*object*/) {
  productUnlockSucceeded(nullptr);
}

void UI_GoToUnlockToolTipLayer::productUnlockSucceeded(const char* /*unused*/) {
  // Both the video notification and a won challenge arrive here; when dropPanel returns false, no
  // closing animation is started.
  if (!dropPanel()) return;
  // Spawn runs the shrink and the fade side by side, so the callback comes after about 0.3 s, not
  // 0.6 s.
  runAction(Sequence::create(DelayTime::create(0),
                             Spawn::create(ScaleTo::create(0.3f, 0), FadeOut::create(0.3f), nullptr),
                             CallFunc::create([this]() { lockDisapareCallBack(); }), nullptr));
}

void UI_GoToUnlockToolTipLayer::removeSp(Ref* /*sender*/) {
  UI_GoToUnlockToolTipLayerDelegate* delegate = delegate_;
  Node* target = target_;
  // Holds a reference through the delegate's call, so the removal below still has a live layer
  // even if the delegate detaches it first.
  RefPtr<Node> keep(this);
  if (delegate != nullptr) delegate->onToolUnlockSucceeded(target);
  removeFromParentAndCleanup(true);
}
