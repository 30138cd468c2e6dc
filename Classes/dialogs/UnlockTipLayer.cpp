/*
 * Runs the common life of an unlock tip. buildTip() assembles the panel, starts its pop-in and
 * registers for the video notification. An unlock is then signalled in one of two ways, through
 * that notification or through onEnter() after a won challenge, and each calls a hook that the
 * derived class fills in. The destructor ends the observation.
 */
#include "dialogs/UnlockTipLayer.h"

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "app/toolkit/QZPopLayer.h"
#include "dialogs/DialogFrame.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.mp3";
}

UnlockTipLayer::~UnlockTipLayer() {
  // observed_ is filled when buildTip() succeeds, so a failed set-up has nothing to remove. The
  // observer's lambda holds `this` and must not outlive the layer.
  if (!observed_.empty()) NotificationCenter::getInstance()->removeObserver(this, observed_);
  GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
}

bool UnlockTipLayer::buildTip(const Look& look) {
  panelShown_ = false;
  popLayer_ = DialogFrame::makePopLayer();
  LayerColor* dim = DialogFrame::makeDim(0.2f, false);
  panel_ = Sprite::create("unlock/xiaobanzi1.png");
  action_ = DialogFrame::makeButton(look.buttonNormal, look.buttonPressed, this, look.action);
  close_ = DialogFrame::makeButton("unlock/gb1.png", "unlock/gb2.png", this, look.close);
  Sprite* title = Sprite::create(look.title);
  if (popLayer_ == nullptr || dim == nullptr || panel_ == nullptr || action_ == nullptr ||
      close_ == nullptr || title == nullptr) {
    logError("UnlockTipLayer: cannot build the tip");
    return false;
  }
  popLayer_->addChild(dim);
  panel_->setPosition(0.5f * kSizeDevice.width, 0.5f * kSizeDevice.height);
  const Size p = panel_->getContentSize();
  title->setAnchorPoint(Vec2(0.5f, 1.0f));
  // The title hangs from its top edge: on a panel 600 high, that edge is at 432.
  title->setPosition(0.5f * p.width, 0.72f * p.height);
  panel_->addChild(title);
  action_->setPosition(0.5f * p.width, 86);
  close_->setPosition(527, 490);
  DialogFrame::addMenu(panel_, {action_, close_});

  panel_->setScale(0);
  // With a wait of 0.5 s the panel reaches full size, and panelShown_ turns true, after 0.71 s.
  panel_->runAction(Sequence::create(
      DelayTime::create(look.wait), ScaleTo::create(0.01f, DialogFrame::kPopInStart),
      ScaleTo::create(0.2f, 1.0f), CallFunc::create([this]() { bgDisplayFinishCallBack(); }), nullptr));
  addChild(panel_, 1);
  addChild(popLayer_, -1);

  setTouchMode(TouchMode::OneByOne);
  setSwallowsTouches(false);
  setTouchEnabled(true);
  observed_ = look.videoNotification;
  NotificationCenter::getInstance()->addObserver(
      this, [this](Ref*) { onVideoNotification(); }, observed_);
  return true;
}

void UnlockTipLayer::bgDisplayFinishCallBack() { panelShown_ = true; }

void UnlockTipLayer::onEnter() {
  QZIAPScene::onEnter();
  if (miniGameUnlockState != 2) return;  // 0, or 1 after a quit: nothing changes
  onChallengeWon();
  // Cleared after the hook, so the hook still sees 2 and a later re-entry does not repeat the
  // unlock.
  miniGameUnlockState = 0;
}

void UnlockTipLayer::onExit() { QZIAPScene::onExit(); }

bool UnlockTipLayer::onTouchBegan(Touch* /*touch*/, Event* /*event*/) {
  if (!panelShown_ && panel_ != nullptr) {
    // stopAllActions() also drops the pending bgDisplayFinishCallBack(), so the flag is set here.
    panelShown_ = true;
    panel_->stopAllActions();
    panel_->runAction(ScaleTo::create(0.1f, 1.0f));
  }
  return true;
}

void UnlockTipLayer::onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}
void UnlockTipLayer::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}
void UnlockTipLayer::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}

void UnlockTipLayer::askForVideo() {
  QKAD::showRewardedVideo();
  QKAD::logFlurryTimedEvent("RewardedVideo");
  QKAD::logFlurryEvent("RewardedVideoToUnlockTools");
}

void UnlockTipLayer::closeTip() { DialogFrame::close(this, kClickSound); }

bool UnlockTipLayer::dropPanel() {
  if (panel_ == nullptr) return false;
  panel_->removeFromParentAndCleanup(true);
  // Clearing the pointer makes a second call return false and stops onTouchBegan() from using the
  // removed panel.
  panel_ = nullptr;
  return true;
}

// Overrides of removeSp() must accept a null sender because of this call.
void UnlockTipLayer::lockDisapareCallBack() { removeSp(nullptr); }
