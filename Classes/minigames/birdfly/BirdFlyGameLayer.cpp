/*
 * Builds the world and feeds it while the bird flies. createLevel runs init and then loadLevel,
 * which needs the game size set by init and publishes the bird through the shared play. Each
 * update may add a group of things ahead of the bird and turns a held finger into climbing speed.
 * How far the bird has come picks the mix of things through four thresholds.
 */
#include "minigames/birdfly/BirdFlyGameLayer.h"

#include <string>

#include "app/GameSizes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "minigames/birdfly/Bird.h"
#include "minigames/birdfly/BirdFlyElement.h"
#include "minigames/birdfly/BirdFlyPlay.h"
#include "minigames/birdfly/BirdFollow.h"
#include "minigames/shell/MiniGameUtil.h"

// The layer is autoreleased before anything can fail, so returning null on failure leaks nothing.
BirdFlyGameLayer* BirdFlyGameLayer::createLevel(BirdFlyPlay* play) {
  if (play == nullptr) return nullptr;
  auto* layer = new BirdFlyGameLayer();
  layer->autorelease();
  layer->play_ = play;
  if (!layer->init() || !layer->loadLevel()) return nullptr;
  return layer;
}

bool BirdFlyGameLayer::init() {
  if (!engine::Layer::init()) return false;
  gameSize_ = kMiniGameSizeDevice;
  // Thresholds on the bird's x, in rising order; kindFor tests them from the highest down and
  // depends on that order.
  bands_[0] = dynamicValue(400);
  bands_[1] = dynamicValue(2000);
  bands_[2] = dynamicValue(3000);
  bands_[3] = dynamicValue(5000);
  nextSpawnX_ = dynamicValue(400);
  MiniGameUtil::scaleLayerToMiddleBottom(this, gameSize_);
  addTouchHandlerListener(false);
  scheduleUpdate();
  return true;
}

bool BirdFlyGameLayer::isHold() const { return play_->hold; }

bool BirdFlyGameLayer::isTouchOn() const { return play_->touchOn; }

bool BirdFlyGameLayer::loadLevel() {
  const engine::Rect bounds(0, 0, gameSize_.width * dynamicValue(10000), gameSize_.height);
  foreground_ = engine::Sprite::create(MiniGameUtil::getBirdFlyPath("qianjing.png"));
  if (foreground_ != nullptr) {
    // Linear filters, repeat along the world, clamp up and down (it is exactly one picture high).
    foreground_->getTexture()->setFilter(engine::TextureFilter::Linear);
    foreground_->getTexture()->setWrap(engine::TextureWrap::Repeat, engine::TextureWrap::Clamp);
    // A texture rect wider than the picture makes the repeat wrap draw the strip over and over, so
    // one sprite covers the whole world.
    const engine::Rect rect = foreground_->getTextureRect();
    foreground_->setTextureRect(
        engine::Rect(rect.origin.x, rect.origin.y, bounds.size.width, rect.size.height));
    foreground_->setAnchorPoint(engine::Vec2(0, 0));
    foreground_->setPosition(engine::Vec2(0, 0));
    addChild(foreground_, -1);
  }
  bird_ = Bird::create();
  if (bird_ == nullptr) return false;
  bird_->setPosition(engine::Vec2(0.4f * gameSize_.width, 0.5f * gameSize_.height));
  addChild(bird_, 2);
  bird_->setXSpeed(dynamicValue(2));
  bird_->scheduleUpdate();
  bird_->setPlay(play_);
  // Taken from the body because the bird node itself has no picture.
  birdSize_ = bird_->body()->getContentSize();
  // Must be filled before the first spawn, as spawned elements use the bird without checking it.
  play_->bird = bird_;
  play_->birdSize = birdSize_;
  follow_ = BirdFollow::create(bird_, bounds);
  if (follow_ != nullptr) {
    runAction(follow_);
    // Places the camera at once instead of on the next frame. It has to follow runAction, since
    // step does nothing without a target.
    follow_->step(0);
    follow_->setPlay(play_);  // after the first step, which leaves the parallax layer where it is
  }
  return true;
}

// The touch is claimed even when touchOn is false; after a storm it just no longer changes hold.
bool BirdFlyGameLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  if (play_->touchOn) play_->hold = true;
  return true;
}

void BirdFlyGameLayer::onTouchMoved(engine::Touch*, engine::Event*) {}

void BirdFlyGameLayer::onTouchEnded(engine::Touch*, engine::Event*) {
  if (play_->touchOn) play_->hold = false;
}

void BirdFlyGameLayer::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  onTouchEnded(touch, event);
}

// Moving all of them by the same amount keeps their spacing: with an offset of 1000, a threshold
// of 4000 becomes 5000.
void BirdFlyGameLayer::shiftStart(float offset) {
  nextSpawnX_ += offset;
  for (float& band : bands_) band += offset;
}

void BirdFlyGameLayer::update(float) {
  if (play_->state != 0 || bird_->state() != Bird::kFlying) return;
  CreatWhiteBalloon_BlackBalloon();
  // A floor for the speed, not a fixed value: a bird thrown up at 9 by a balloon keeps that speed,
  // and only once gravity has brought it below 3 does the finger hold it there.
  if (play_->hold && bird_->ySpeed() < dynamicValue(3)) bird_->setYSpeed(dynamicValue(3));
}

// For r from 1 to 99, the last band gives 39 storms, 20 thief balloons, 20 time balloons and 20
// hearts; the one before gives 49, 25 and 25 without storms; the second gives 59 time balloons and
// 40 hearts. An r of 45 is thus a thief balloon past bands_[3] but a time balloon past bands_[2].
int BirdFlyGameLayer::kindFor(float x, int r) const {
  if (x > bands_[3])
    return r > 60   ? BirdFlyElement::kStorm
           : r > 40 ? BirdFlyElement::kThiefBalloon
           : r > 20 ? BirdFlyElement::kTimeBalloon
                    : BirdFlyElement::kHeart;
  if (x > bands_[2])
    return r > 50   ? BirdFlyElement::kThiefBalloon
           : r > 25 ? BirdFlyElement::kTimeBalloon
                    : BirdFlyElement::kHeart;
  if (x > bands_[1]) return r > 40 ? BirdFlyElement::kTimeBalloon : BirdFlyElement::kHeart;
  return BirdFlyElement::kHeart;
}

void BirdFlyGameLayer::CreatWhiteBalloon_BlackBalloon() {
  const float x = bird_->getPositionX();
  if (x <= nextSpawnX_) return;
  const int kind = x > bands_[1] ? kindFor(x, createRandomInt(1, 99)) : BirdFlyElement::kHeart;
  const int count = kind == BirdFlyElement::kHeart          ? createRandomInt(1, 2)
                    : kind == BirdFlyElement::kThiefBalloon ? createRandomInt(2, 3)
                                                            : createRandomInt(2, 5);
  // Indexed by kind, so the order must match the first four values of BirdFlyElement::Kind.
  const char* pictures[] = {"xin.png", "qiqiu1.png", "qiqiu2.png", "wuyun.png"};
  // The camera holds the bird a quarter of the window from the left, so 0.8 of a width further on
  // is just past the right edge when the window is as wide as the game.
  const float baseX = x + 0.8f * gameSize_.width;
  const float winH = engine::Director::getInstance()->getWinSize().height;
  float previousWidth = 0;
  float lastX = baseX;
  for (int i = 0; i < count; ++i) {
    BirdFlyElement* element = BirdFlyElement::create(kind);
    engine::Sprite* picture = engine::Sprite::create(MiniGameUtil::getBirdFlyPath(pictures[kind]));
    if (element == nullptr || picture == nullptr) return;
    const engine::Size size = picture->getContentSize();
    if (kind == BirdFlyElement::kTimeBalloon || kind == BirdFlyElement::kThiefBalloon) {
      // The string hangs by its top from the balloon's lower edge, half a picture below the
      // element's origin, and moves with the element.
      if (engine::Sprite* string = engine::Sprite::create(MiniGameUtil::getBirdFlyPath(
              kind == BirdFlyElement::kTimeBalloon ? "xian1.png" : "xian2.png"))) {
        string->setAnchorPoint(engine::Vec2(0.5f, 1));
        string->setPosition(engine::Vec2(0, -size.height / 2));
        element->addChild(string);
      }
      element->setVerticalSpeed(dynamicValue(static_cast<float>(createRandomInt(1, 3))));
    }
    const float pictop = winH - dynamicValue(100) - size.height;
    // Counted from baseX, not from the thing before: with draws of 40 and pictures 80 wide, the
    // things stand at 0, 120 and 240 before scaling.
    const float at = baseX + i * dynamicValue(static_cast<float>(createRandomInt(30, 50)) + previousWidth);
    int y = 0;
    // Hearts and storms keep their height, so they start within the bird's range; balloons rise,
    // so they start near or below the bottom edge.
    if (kind == BirdFlyElement::kHeart) {
      y = createRandomInt(static_cast<int>(0.35f * gameSize_.height), static_cast<int>(pictop));
    } else if (kind == BirdFlyElement::kStorm) {
      y = createRandomInt(static_cast<int>(0.5f * gameSize_.height), static_cast<int>(pictop));
    } else {
      y = createRandomInt(static_cast<int>(-0.1f * gameSize_.height),
                          static_cast<int>(0.2f * gameSize_.height));
    }
    element->setPosition(engine::Vec2(at, static_cast<float>(y)));
    element->setPicture(picture);
    element->setPlay(play_);
    addChild(element, 1);
    element->scheduleUpdate();
    ++elementCount_;
    previousWidth = size.width;
    lastX = at;
  }
  // Set from the group's last thing, so the bird must pass the whole group and a further gap
  // before the next one is made.
  nextSpawnX_ = lastX + dynamicValue(static_cast<float>(createRandomInt(150, 300)));
}
