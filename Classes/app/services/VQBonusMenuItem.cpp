/*
 * Drives a button from two stored values, the countdown's start and the number of bonuses taken.
 * Entering the stage builds the picture and label once, then polls: each poll works out the
 * seconds left and lets setEnabled switch between the counting look and the glowing one. A refresh
 * notification, posted once a claim is stored, puts the button back to counting or removes it
 * after the last bonus. Leaving the stage ends the polling and the observing.
 */
#include "app/services/VQBonusMenuItem.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "app/toolkit/QZUtilities.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Clock.h"
#include "engine/services/NotificationCenter.h"
#include "engine/widgets/Label.h"
#include "state/GameDataService.h"

namespace {

const char kRefreshNotification[] = "NOTIFICATION_BONUSBUTTON_REFRESH";
const int kFirstCountdown = 3600;
const int kLaterCountdown = 86400;
const int kLastBonus = 10;
const float kRefreshInterval = 0.1f;
// A stored start below this counts as "nothing stored yet".
const double kNoStartStored = 0.125;

int bonusTimesTaken() { return GameDataService::getGameInstance()->getBonusTimesTaken(); }

// Seconds kept in range: a corrupt stored start must not overflow the conversion.
unsigned toSeconds(double value) {
  // Written as a negated test so that NaN, which fails every comparison, gives 0 along with zero
  // and negatives.
  if (!(value > 0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<unsigned>::max()))
    return std::numeric_limits<unsigned>::max();
  return static_cast<unsigned>(value);
}

// Pads but never cuts: 5 gives "05" and 100 gives "100".
std::string twoDigits(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, value < 10 ? "0%u" : "%u", value);
  return text;
}

}  // namespace

VQBonusMenuItem* VQBonusMenuItem::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage, engine::Ref* target,
                                         engine::SEL_MenuHandler selector) {
  if (normalImage == nullptr) {
    engine::logError("VQBonusMenuItem: null normal picture, no button");
    return nullptr;
  }
  return engine::createAutoreleased<VQBonusMenuItem>([&](VQBonusMenuItem* item) {
    if (!item->initWithFiles(normalImage, selectedImage ? selectedImage : "",
                             disabledImage ? disabledImage : "", engine::MenuCallback()))
      return false;
    item->setTarget(target, selector);
    return true;
  });
}

int VQBonusMenuItem::getLastTimeCountdown(unsigned& remaining) {
  GameDataService* data = GameDataService::getGameInstance();
  const int length = bonusTimesTaken() == 0 ? kFirstCountdown : kLaterCountdown;
  double start = data->getBonusStartTime();
  // On the first run the present time is stored and flushed at once, so a restart goes on with the
  // same countdown.
  if (start < kNoStartStored) {
    start = static_cast<double>(engine::Clock::now());
    data->writeBonusStartTime(start);
    data->flush();
    QZUtilities::sendLifeFullNotification(length);
  }
  // In doubles: a stored start far outside the clock's range stays a plain comparison.
  const double elapsed = static_cast<double>(engine::Clock::now()) - std::trunc(start);
  // A start of 1000.7 read at 1000 gives 0 here because the fraction was dropped; kept, it would
  // give -0.7 and count as a clock set back.
  if (elapsed < 0) {
    remaining = toSeconds(length - elapsed);
    return -1;
  }
  // Past the end the difference is negative and becomes 0: a length of 86400 with 90000 elapsed
  // leaves 0, which refresh takes as ready.
  remaining = toSeconds(length - elapsed);
  return 0;
}

// For example, 3725 s is one hour with 125 s over, so "01:02:05".
std::string VQBonusMenuItem::formatlastTime(unsigned seconds) {
  return twoDigits(seconds / 3600) + ":" + twoDigits((seconds % 3600) / 60) + ":" + twoDigits(seconds % 60);
}

void VQBonusMenuItem::refresh(float) {
  unsigned remaining = 0;
  if (getLastTimeCountdown(remaining) == -1) {
    setEnabled(true);
    return;
  }
  if (timeLabel_ != nullptr) timeLabel_->setString(formatlastTime(remaining));
  setEnabled(remaining == 0);
}

// The picture's lower edge lies 6 units below the button's middle and the label hangs from the
// middle, so both fit while the time runs.
void VQBonusMenuItem::placeBonusPictureAtRest() {
  if (bonusSprite_ == nullptr) return;
  const engine::Size size = getContentSize();
  bonusSprite_->setAnchorPoint(engine::Vec2(0.5f, 0));
  bonusSprite_->setPosition(size.width * 0.5f, size.height * 0.5f - 6 * layoutScale_);
}

// Runs on every poll, so the glow child doubles as the mark of the ready state: while it is there
// nothing is built again, and the counting branch removes it so that the next ready state starts
// afresh.
void VQBonusMenuItem::setEnabled(bool enabled) {
  engine::MenuItemImage::setEnabled(enabled);
  const engine::Size size = getContentSize();
  engine::Node* glow = getChildByTag(kGlowTag);
  if (enabled) {
    if (glow != nullptr) return;
    engine::Sprite* light = engine::Sprite::create(QZUtilities::getBonusPath("b4.png"));
    if (light == nullptr) {
      engine::logError("VQBonusMenuItem: no glow picture, the ready button shows without it");
    } else {
      light->setPosition(size.width * 0.5f, size.height * 0.5f);
      // Order -1 keeps the glow under the picture and the label, which are added at 10.
      addChild(light, -1, kGlowTag);
      light->runAction(engine::RepeatForever::create(
          engine::Sequence::create(engine::FadeOut::create(0.3f), engine::FadeIn::create(0.3f), nullptr)));
    }
    if (timeLabel_ != nullptr) timeLabel_->setVisible(false);
    if (bonusSprite_ != nullptr) {
      bonusSprite_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      bonusSprite_->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
    return;
  }
  if (glow != nullptr) removeChild(glow, true);
  placeBonusPictureAtRest();
  if (timeLabel_ != nullptr) timeLabel_->setVisible(true);
}

void VQBonusMenuItem::bonusButtonRefresh(engine::Ref*) {
  // The claim is counted before the notification is posted, so after the first bonus this reads 1
  // and the reminder is set for 86400 s.
  const int taken = bonusTimesTaken();
  if (taken < kLastBonus)
    setEnabled(false);
  else
    removeFromParentAndCleanup(true);
  QZUtilities::sendLifeFullNotification(taken == 0 ? kFirstCountdown : kLaterCountdown);
}

void VQBonusMenuItem::onEnter() {
  engine::MenuItemImage::onEnter();
  layoutScale_ = 1.0f;
  if (bonusTimesTaken() >= kLastBonus) {
    setVisible(false);
  } else {
    // A later entry finds the children still attached and must not add them twice.
    if (bonusSprite_ == nullptr && timeLabel_ == nullptr) {
      const engine::Size size = getContentSize();
      bonusSprite_ = engine::Sprite::create(QZUtilities::getBonusPath("bonus.png"));
      if (bonusSprite_ != nullptr) {
        placeBonusPictureAtRest();
        addChild(bonusSprite_, 10);
      } else {
        engine::logError("VQBonusMenuItem: no bonus picture, the button shows the time only");
      }
      timeLabel_ =
          engine::Label::createWithSystemFont(" ", "Helvetica-Bold", 25 * layoutScale_,
                                              engine::Size(106 * layoutScale_, 25 * layoutScale_ * 1.5f),
                                              engine::TextHAlignment::Center, engine::TextVAlignment::Top);
      if (timeLabel_ != nullptr) {
        timeLabel_->setColor(engine::Color3B(0, 0, 0));
        timeLabel_->setAnchorPoint(engine::Vec2(0.5f, 1));
        timeLabel_->setPosition(size.width * 0.5f, size.height * 0.5f);
        addChild(timeLabel_, 10);
      }
    }
    // Fills the label now; it was made with a blank text and the first scheduled call comes only
    // later.
    refresh(0);
    refreshScheduled_ = true;
    schedule(&VQBonusMenuItem::refresh, kRefreshInterval);
  }
  engine::NotificationCenter::getInstance()->addObserver(this, &VQBonusMenuItem::bonusButtonRefresh,
                                                         kRefreshNotification);
}

void VQBonusMenuItem::onExit() {
  engine::NotificationCenter::getInstance()->removeObserver(this, kRefreshNotification);
  if (refreshScheduled_) {
    unschedule(&VQBonusMenuItem::refresh);
    refreshScheduled_ = false;
  }
  engine::MenuItemImage::onExit();
}
