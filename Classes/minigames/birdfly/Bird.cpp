/*
 * Advances the bird by one fixed step per update, ignoring the elapsed time, and then tests the
 * new place against ceiling and floor. The results go into the shared play, where the world and
 * the elements read them.
 */
#include "minigames/birdfly/Bird.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "minigames/birdfly/BirdFlyPlay.h"
#include "minigames/shell/MiniGameUtil.h"

Bird* Bird::create() { return engine::createAutoreleased<Bird>(); }

bool Bird::init() {
  if (!engine::Sprite::init()) return false;
  body_ = engine::Sprite::create(MiniGameUtil::getBirdFlyPath("n1.png"));
  // The body is required: comfirmGameOver reads its size without a null check.
  if (body_ == nullptr) return false;
  addChild(body_);
  if (engine::Animation* wings = engine::Animation::create()) {
    for (const char* file : {"n1.png", "n2.png", "n3.png"})
      wings->addSpriteFrameWithFile(MiniGameUtil::getBirdFlyPath(file));
    wings->setDelayPerUnit(0.1f);
    body_->runAction(engine::RepeatForever::create(engine::Animate::create(wings)));
  }
  return true;
}

void Bird::update(float) {
  YSpeedUpdate();
  comfirmGameOver();
}

// Gravity is taken off before the move, so a speed of 9 units carries the bird 8.5 in the same
// frame. In kDown neither branch runs and the bird stays where it is.
void Bird::YSpeedUpdate() {
  if (state_ == kWaiting) {
    setPositionX(getPositionX() + xSpeed_);
  } else if (state_ == kFlying) {
    ySpeed_ -= dynamicValue(0.5f);
    setPosition(getPosition() + engine::Vec2(xSpeed_, ySpeed_));
  }
}

// At the ceiling only the hold is dropped; the upward speed remains and gravity wears it down. The
// floor test looks one step ahead, and the check on state lets the end of play happen once.
void Bird::comfirmGameOver() {
  if (play_ == nullptr) return;
  const float h = body_->getContentSize().height;
  const float y = getPositionY();
  if (y > engine::Director::getInstance()->getWinSize().height - dynamicValue(100) - h / 2) {
    play_->hold = false;
  } else if (y + ySpeed_ < h / 2) {
    if (play_->state != 0) return;
    play_->state = 1;
    state_ = kDown;
    body_->stopAllActions();
  }
}
