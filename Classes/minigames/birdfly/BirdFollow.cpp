/*
 * Moves the world against the bird so that the bird stays at one point of the screen, and drags
 * the parallax layer along at a quarter of that shift, which makes it look further away.
 */
#include "minigames/birdfly/BirdFollow.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "minigames/birdfly/BirdFlyPlay.h"

BirdFollow* BirdFollow::create(engine::Node* followed, const engine::Rect& world) {
  return engine::createAutoreleased<BirdFollow>(
      [&](BirdFollow* f) { return f->initWithTarget(followed, world); });
}

bool BirdFollow::initWithTarget(engine::Node* followed, const engine::Rect& world) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  return Follow::initWithTarget(followed, world, engine::Vec2(0.25f * win.width, 0.5f * win.height));
}

void BirdFollow::step(float) {
  if (target_ == nullptr) return;
  if (isBoundarySet()) {
    if (isBoundaryFullyCovered()) return;
    // With a hold point of 160 and the bird at 1000, the world goes to -840 and the parallax layer
    // to -210. The clamp stops scrolling at the world's ends; y stays 0, so climbing never moves
    // the view.
    target_->setPosition(engine::Vec2(
        std::clamp(holdPoint_.x - followed_->getPositionX(), getLeftBoundary(), getRightBoundary()), 0));
  } else {
    target_->setPosition(holdPoint_ - followed_->getPosition());
  }
  if (play_ != nullptr && play_->parallax != nullptr)
    play_->parallax->setPosition(engine::Vec2(target_->getPositionX() * 0.25f, target_->getPositionY()));
}
