/*
 * Moves the jumper under gravity, bouncing him in place until a start is requested and then
 * letting him fly. Each update changes the speed, moves him and reports his height to the shared
 * play, then checks whether he has fallen too far. Platforms call in from outside to throw him up
 * again.
 */
#include "minigames/jump/Jumper.h"

#include <cmath>
#include <string>

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "engine/services/AudioEngine.h"
#include "minigames/jump/JumpPlay.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

void playFrames(engine::Sprite* picture, const std::initializer_list<int>& numbers, float delay) {
  engine::Animation* frames = engine::Animation::create();
  if (frames == nullptr || picture == nullptr) return;
  for (int n : numbers)
    frames->addSpriteFrameWithFile(MiniGameUtil::getJumpPath(("dh" + std::to_string(n) + ".png").c_str()));
  frames->setDelayPerUnit(delay);
  picture->runAction(engine::Animate::create(frames));
}

}  // namespace

Jumper* Jumper::create() { return engine::createAutoreleased<Jumper>(); }

bool Jumper::init() {
  if (!engine::Sprite::init()) return false;
  picture_ = engine::Sprite::create(MiniGameUtil::getJumpPath("dh1.png"));
  if (picture_ == nullptr) return false;
  addChild(picture_);
  setContentSize(picture_->getContentSize());
  return true;
}

void Jumper::update(float) {
  if (play_ == nullptr || play_->state != 0) return;
  YSpeedUpdate();
  comfirmGameOver();
}

void Jumper::playBounceFrames() { playFrames(picture_, {1, 2, 3, 4, 5}, 0.1f); }

void Jumper::YSpeedUpdate() {
  const float gravity = dynamicValue(0.25f);
  ySpeed_ -= gravity;
  if (jumpState_ != kFlying) {
    // A start request waits for the bottom of a bounce, so the launch leaves from the starting
    // height.
    if (ySpeed_ <= -jumpSpeed_) {
      if (jumpState_ == kStartRequested) {
        jumpSpeed_ = dynamicValue(9);
        ySpeed_ = 2 * jumpSpeed_;
        jumpState_ = kFlying;
      } else {
        ySpeed_ = jumpSpeed_;
        playBounceFrames();
      }
      engine::AudioEngine::getInstance()->playEffect("WhackBoo_normal.mp3");
      // Returning without a move keeps the bounce level. If dynamicValue returned its argument,
      // speeds would run from 7.75 to -7.75 and cancel out, and the 64th frame would only reset
      // the speed to 8.
      return;
    }
  } else if (ySpeed_ < 0 && fallStartY_ == 0) {
    // Zero means not falling. The height is taken before this frame's move, so it is the peak of
    // the jump.
    fallStartY_ = getPositionY();
  } else if (ySpeed_ >= 0) {
    fallStartY_ = 0;
  }
  moveAndWrap();
}

void Jumper::moveAndWrap() {
  const float width = kMiniGameSizeDevice.width;
  float x = getPositionX() + xSpeed_;
  if (x > width) {
    x = 0;
  } else if (x < 0) {
    x = width;
  }
  const float y = getPositionY() + ySpeed_;
  setPosition(engine::Vec2(x, y));
  if (play_ != nullptr) play_->reachHeight(y);
}

void Jumper::comfirmGameOver() {
  if (play_ == nullptr) return;
  // The fall is measured from the peak: with a device height of 1000, a fall from 3000 ends the
  // play below 2000.
  if (fallStartY_ != 0 && jumpState_ == kFlying &&
      std::fabs(fallStartY_ - getPositionY()) > kMiniGameSizeDevice.height)
    play_->endPlay();
}

void Jumper::bounceOffPlatform() {
  // A faster climb is kept, so a platform met during the launch does not slow him.
  if (ySpeed_ < jumpSpeed_) ySpeed_ = jumpSpeed_;
  playFrames(picture_, {5, 4, 5}, 0.05f);
  engine::AudioEngine::getInstance()->playEffect("WhackBoo_normal.mp3");
}
