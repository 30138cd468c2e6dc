/*
 * Moves the node it runs on against the followed node's height, then places the play's backgrounds
 * from the result. Positions are computed afresh each step, so no error builds up.
 */
#include "minigames/jump/BRFollow.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "minigames/jump/JumpPlay.h"

BRFollow* BRFollow::create(engine::Node* followed, const engine::Rect& world) {
  return engine::createAutoreleased<BRFollow>(
      [&](BRFollow* f) { return f->initWithTarget(followed, world); });
}

bool BRFollow::initWithTarget(engine::Node* followed, const engine::Rect& world) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  return Follow::initWithTarget(followed, world, engine::Vec2(0.5f * win.width, 0.4f * win.height));
}

void BRFollow::step(float) {
  if (target_ == nullptr || isBoundaryFullyCovered()) return;
  const engine::Vec2 followed = followed_->getPosition();
  engine::Vec2 at = holdPoint_ - followed;
  if (isBoundarySet()) {
    at.x = std::clamp(followed.x, getLeftBoundary(), getRightBoundary());
    // With a hold height of 400 and the followed node at 700, the world goes to -300 if the
    // boundaries allow it, and the backgrounds to -75.
    at.y = std::clamp(holdPoint_.y - followed.y, getBottomBoundary(), getTopBoundary());
  }
  target_->setPosition(at);
  if (play_ == nullptr) return;
  for (engine::Sprite* background : {play_->skyStrip, play_->startBackground})
    if (background != nullptr) background->setPosition(engine::Vec2(at.x, 0.25f * at.y));
}
