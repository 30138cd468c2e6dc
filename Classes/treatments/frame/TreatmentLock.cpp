/*
 * Holds the state of one locked tool and the pieces that show it. lock() fixes the step and the
 * store key, and isUnlocked() reads the store on each call, so no copy of the answer can go stale.
 * A tap on the done button and the video notice both go to handlers of the target, and the owner
 * calls setUnlocked() from there. The show and hide calls do nothing for a piece that was not
 * made.
 */
#include "treatments/frame/TreatmentLock.h"

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameSharedService.h"

namespace {

const char* const kVideoUnlockTool = "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL";

}  // namespace

bool TreatmentLock::buildDoneButton(engine::Layer* menuLayer, const engine::Size& area, float topInset) {
  using namespace engine;
  doneButton_ = MenuItemImage::create("done1.png", "done2.png", target_, onDone_);
  if (doneButton_ == nullptr) {
    logError("TreatmentLock: the done button could not be made");
    return false;
  }
  const Size done = doneButton_->getContentSize();
  // The right edge is flush with the area, and the centre lies 0.7 button heights below the inset,
  // which leaves a gap of 0.2 heights above the button.
  doneButton_->setPosition(area.width - done.width * 0.5f, area.height - topInset - done.height * 0.7f);
  doneButton_->setVisible(false);

  doneArrow_ = Sprite::create("jiantou 2.png");
  if (doneArrow_ != nullptr) {
    // Hung by its top centre from the button's lower edge. As a child it appears and vanishes with
    // the button.
    doneArrow_->setAnchorPoint(Vec2(0.5f, 1));
    doneArrow_->setPosition(done.width * 0.5f, 0);
    doneButton_->addChild(doneArrow_, 5);
    const float s = sizeScale;
    doneArrow_->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(0, -15 * s)), DelayTime::create(0.1f),
                         MoveBy::create(0.1f, Vec2(0, 15 * s)), DelayTime::create(0.1f), nullptr)));
  }

  Menu* menu = Menu::create(doneButton_, nullptr);
  if (menu == nullptr) return false;
  // With the menu at the layer's origin, the button's position counts directly in layer
  // coordinates.
  menu->setAnchorPoint(Vec2(0, 0));
  menu->setPosition(0, 0);
  menuLayer->addChild(menu);
  return true;
}

void TreatmentLock::lock(int step, const char* key, engine::Node* badgeOn, int badgeZ,
                         const engine::Vec2* badgeAt, int badgeTag) {
  step_ = step;
  key_ = key;
  // Step and key are already set, so the lock works without a badge.
  if (badgeOn == nullptr) return;
  badge_ = engine::Sprite::create("ui_video.png");
  if (badge_ != nullptr) {
    const engine::Size sz = badgeOn->getContentSize();
    badge_->setPosition(badgeAt != nullptr ? *badgeAt : engine::Vec2(sz.width * 0.5f, sz.height * 0.5f));
    if (badgeTag >= 0) badge_->setTag(badgeTag);
    badgeOn->addChild(badge_, badgeZ);
  }
}

void TreatmentLock::removeBadge() {
  if (badge_ == nullptr) return;
  badge_->removeFromParentAndCleanup(true);
  // Forgetting the pointer turns later setBadgeVisible calls into no-ops instead of uses of a
  // removed sprite.
  badge_ = nullptr;
}

bool TreatmentLock::isUnlocked() const {
  if (step_ < 0) return true;
  return GameSharedService::getGameInstance()->getIsUnlocked(key_);
}

void TreatmentLock::setUnlocked() {
  // An empty key means that no tool was locked, so nothing is written to the store.
  if (key_.empty()) return;
  GameSharedService::getGameInstance()->setUnlocked(key_);
}

void TreatmentLock::showDoneButton(bool show) {
  if (doneButton_ != nullptr) doneButton_->setVisible(show);
}

void TreatmentLock::hideDoneArrow() {
  if (doneArrow_ != nullptr && doneArrow_->isVisible()) doneArrow_->setVisible(false);
}

void TreatmentLock::setBadgeVisible(bool show) {
  if (badge_ != nullptr) badge_->setVisible(show);
}

void TreatmentLock::startObservingVideo() {
  // The flag keeps registration single, so one finished video does not call the handler twice.
  if (observing_) return;
  engine::NotificationCenter::getInstance()->addObserver(target_, onVideo_, kVideoUnlockTool);
  observing_ = true;
}

void TreatmentLock::stopObservingVideo() {
  if (!observing_) return;
  engine::NotificationCenter::getInstance()->removeObserver(target_, kVideoUnlockTool);
  observing_ = false;
}
