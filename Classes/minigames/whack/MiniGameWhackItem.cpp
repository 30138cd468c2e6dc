/*
 * Carries an item through one appearance. goOut() chains rise, wait and sink, and each callback
 * sets the state the board's tap handler checks: kMoving, kUp, kMoving, then kDown. A tap cuts
 * that chain and starts two animations side by side, the removal on the item and the score pop-up
 * on a child node, and the later one to end puts the item back in its hole. On both ways the kind
 * and the busy flag are cleared last, which frees the hole for another wave.
 */
#include "minigames/whack/MiniGameWhackItem.h"

#include <cstdio>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGameUtil.h"
#include "minigames/whack/MiniGameWhackBooLayer.h"

// Indexed by kind, so the order must match whackType; kWhackNone is 255 and must be ruled out
// before a lookup.
const char* const picName[kWhackKinds] = {"coins1.png", "coinsx2.png", "coins2.png", "time.png", "bomb.png"};

namespace {

constexpr float kRiseSeconds = 0.3f;
constexpr float kLongWait = 2.0f;
constexpr float kShortWait = 1.5f;
constexpr int kShortWaitAfterSeconds = 20;
constexpr float kBurstStep = 0.1f;
constexpr float kPopUpRise = 70.f;
constexpr float kPopUpSeconds = 0.3f;
constexpr float kPopUpHold = 0.5f;
constexpr float kPopUpFade = 0.1f;
// Only the text of the pop-up. The time itself is moved by the board in frames, 300 at 60 a
// second, so the two must be changed together.
constexpr int kTimeBonusSeconds = 5;

std::string whackPath(const char* file) { return MiniGameUtil::getWhackBooPath(file); }

}  // namespace

MiniGameWhackItem* MiniGameWhackItem::createCardItem(const std::string& normal, const std::string& selected,
                                                     const std::string& disabled,
                                                     const engine::MenuCallback& callback) {
  return engine::createAutoreleased<MiniGameWhackItem>([&](MiniGameWhackItem* item) {
    if (!item->initWithFiles(normal, selected, disabled, callback)) return false;
    item->initSprite();
    return true;
  });
}

void MiniGameWhackItem::initSprite() {
  state_ = kDown;
  kind_ = kWhackNone;
  shieldIntact_ = true;
  busy_ = false;
  popUpDone_ = true;
  fadeDone_ = true;
}

// The shield is restored because the item is reused and its last coin may have been broken. The
// picture is left alone; the board sets it just before the rise.
void MiniGameWhackItem::initCardPicType(int kind) {
  kind_ = kind;
  shieldIntact_ = true;
}

// The pressed look equals the normal one; the disabled picture stays the one given at creation.
void MiniGameWhackItem::setPictures(const std::string& file) {
  setNormalImageFile(file);
  setSelectedImageFile(file);
}

int MiniGameWhackItem::scoreOf(int kind) {
  switch (kind) {
    case kWhackCoin:
      return 40;
    case kWhackDoubleCoin:
      return 200;
    case kWhackShieldCoin:
      return 100;
    case kWhackClock:
      return 5;
    case kWhackBomb:
      return -5;
    default:
      return 0;
  }
}

void MiniGameWhackItem::goOut(const engine::Vec2& rise, int elapsedSeconds) {
  setVisible(true);
  state_ = kMoving;
  rise_ = rise;
  // At 20 s a coin still waits 2 s, from 21 s on 1.5 s. Growing to full size matters after goIn(),
  // which leaves the item at scale 0; a tapped item is already back at 1.
  const bool shortWait =
      elapsedSeconds > kShortWaitAfterSeconds || kind_ == kWhackClock || kind_ == kWhackBomb;
  runAction(engine::Sequence::create(
      engine::Spawn::create(engine::ScaleTo::create(kRiseSeconds, 1.f),
                            engine::MoveBy::create(kRiseSeconds, rise), nullptr),
      engine::CallFunc::create(this, &MiniGameWhackItem::goOutCallBack),
      engine::DelayTime::create(shortWait ? kShortWait : kLongWait),
      engine::CallFunc::create(this, &MiniGameWhackItem::goOutCallBackEnd), nullptr));
}

void MiniGameWhackItem::goOutCallBack() { state_ = kUp; }

// Sinks by the rise it came up with, so it ends in its hole whatever the board's scale.
void MiniGameWhackItem::goOutCallBackEnd() { goIn(engine::Vec2(-rise_.x, -rise_.y)); }

// Runs as the last step of the chain from goOut(), so no other move is under way. From here a tap
// no longer counts, as the state leaves kUp.
void MiniGameWhackItem::goIn(const engine::Vec2& fall) {
  state_ = kMoving;
  runAction(
      engine::Sequence::create(engine::Spawn::create(engine::ScaleTo::create(kRiseSeconds, 0.f),
                                                     engine::MoveBy::create(kRiseSeconds, fall), nullptr),
                               engine::CallFunc::create(this, &MiniGameWhackItem::goInCallBack), nullptr));
}

void MiniGameWhackItem::goInCallBack() {
  state_ = kDown;
  kind_ = kWhackNone;
  busy_ = false;
  setVisible(false);
}

void MiniGameWhackItem::bSelectedAndFadeOut() {
  if (kind_ == kWhackBomb) {
    displayBoomAction();
    return;
  }
  state_ = kMoving;
  // Drops the waiting sink as well; otherwise goIn() would still start during the removal.
  stopAllActions();
  fadeDone_ = false;
  runRemoval(1.4f);
}

void MiniGameWhackItem::displayBoomAction() {
  state_ = kMoving;
  stopAllActions();
  setPictures(whackPath("boom.png"));
  fadeDone_ = false;
  // Starts the explosion from nothing, so it swells to 1.1 and settles at 1, while a coin or clock
  // swells from its full size.
  setScale(0.f);
  runRemoval(1.1f);
}

// Takes 0.3 s in three equal steps. It ends at scale 1 but fully faded, so the opacity has to be
// restored before the item is used again.
void MiniGameWhackItem::runRemoval(float burstScale) {
  runAction(engine::Sequence::create(
      engine::ScaleTo::create(kBurstStep, burstScale), engine::ScaleTo::create(kBurstStep, 1.f),
      engine::FadeOut::create(kBurstStep),
      engine::CallFunc::create(this, &MiniGameWhackItem::bSelectedAndFadeOutCallBack), nullptr));
}

void MiniGameWhackItem::bSelectedAndFadeOutCallBack() {
  fadeDone_ = true;
  resetWhenBothDone();
}

// The removal takes 0.3 s and the pop-up 0.9 s, so the pop-up normally ends last. Hiding the item
// earlier would hide the pop-up too, as it is a child. The position is set outright because the
// tap cut off the sink that would have brought the item home.
void MiniGameWhackItem::resetWhenBothDone() {
  if (!popUpDone_ || !fadeDone_) return;
  state_ = kDown;
  setPosition(home_);
  setOpacity(255);
  kind_ = kWhackNone;
  busy_ = false;
  setVisible(false);
}

// Coins show their points, clocks and bombs the seconds won or lost; those two also change the
// score, by 5 and -5, which is not shown.
void MiniGameWhackItem::displayScore() {
  const int value = scoreOf(kind_);
  const engine::Size size = getContentSize();
  engine::Node* node = engine::Node::create();
  if (node == nullptr) return;
  node->setPosition(engine::Vec2(0, 0));
  addChild(node);

  if (kind_ == kWhackCoin || kind_ == kWhackDoubleCoin || kind_ == kWhackShieldCoin) {
    if (MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::digits(whackPath("h_").c_str(), false)) {
      label->showNumber(value, kVQImageLabelSpriteTextAlignmentCenter);
      label->setPosition(engine::Vec2(size.width / 2, 0.8f * size.height));
      node->addChild(label);
    }
  } else if (kind_ == kWhackClock || kind_ == kWhackBomb) {
    if (engine::Sprite* clock = MiniGameUtil::sprite("clock.png")) {
      const float clockWidth = clock->getContentSize().width;
      clock->setScale(0.8f);
      clock->setPosition(engine::Vec2(size.width / 2 - clockWidth / 2, 0.8f * size.height));
      node->addChild(clock);
    }
    MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::digits(whackPath("").c_str(), false);
    // Only measured, never added to the node: half its height lowers the text below.
    engine::Sprite* plus = MiniGameUtil::sprite(whackPath("jia.png").c_str(), false);
    if (label != nullptr) {
      label->mapTextWithImageName("+", whackPath("jia.png").c_str());
      label->mapTextWithImageName("-", whackPath("jian.png").c_str());
      label->mapTextWithImageName("s", whackPath("s.png").c_str());
      char text[16];
      std::snprintf(text, sizeof text, kind_ == kWhackBomb ? "-%ds" : "+%ds", kTimeBonusSeconds);
      label->setTextWithSpace(text, 0, kVQImageLabelSpriteFileTypeFile, kVQImageLabelSpriteTextAlignmentLeft);
      const float plusHeight = plus != nullptr ? plus->getContentSize().height : 0.f;
      label->setPosition(engine::Vec2(0.45f * size.width, 0.8f * size.height - plusHeight / 2));
      node->addChild(label);
    }
  }

  popUp_ = node;
  popUpDone_ = false;
  // Runs on the pop-up's own node, so stopping the item's actions does not end it; the callback
  // still goes to the item.
  node->runAction(engine::Sequence::create(
      engine::MoveBy::create(kPopUpSeconds, engine::Vec2(0, kPopUpRise)),
      engine::DelayTime::create(kPopUpHold), engine::FadeOut::create(kPopUpFade),
      engine::CallFunc::create(this, &MiniGameWhackItem::displayScoreEndCallBack), nullptr));
  MiniGameWhackBooLayer::score += value;
}

void MiniGameWhackItem::displayScoreEndCallBack() {
  popUpDone_ = true;
  resetWhenBothDone();
  // The pointer is cleared before the node goes, so getPopUp() does not hand out a removed node.
  if (popUp_ != nullptr) {
    engine::Node* node = popUp_;
    popUp_ = nullptr;
    node->removeFromParent();
  }
}
