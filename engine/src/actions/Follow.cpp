#include "engine/actions/Follow.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Clamps the world x (or y) of the target's origin so that [0, view] stays inside [lo, hi] of the
// target's space; a world narrower than the view is centred.
float clampOrigin(float origin, float lo, float hi, float view) {
  float most = -lo;         // the world's low edge at the screen's low edge
  float least = view - hi;  // the world's high edge at the screen's high edge
  if (least > most) return (least + most) / 2;
  return std::clamp(origin, least, most);
}

}  // namespace

Follow* Follow::create(Node* followed, const Rect& worldBounds) {
  Size win = Director::getInstance()->getWinSize();
  return create(followed, worldBounds, Vec2(win.width / 2, win.height / 2));
}

Follow* Follow::create(Node* followed, const Rect& worldBounds, const Vec2& holdPoint) {
  return createAutoreleased<Follow>(
      [&](Follow* f) { return f->initWithTarget(followed, worldBounds, holdPoint); });
}

Follow::~Follow() {
  if (followed_) followed_->release();
}

bool Follow::initWithTarget(Node* followed, const Rect& worldBounds, const Vec2& holdPoint) {
  if (followed == nullptr) {
    logError("Follow: null followed node");
    return false;
  }
  followed->retain();
  followed_ = followed;
  bounds_ = worldBounds;
  boundarySet_ = worldBounds.size.width > 0 && worldBounds.size.height > 0;
  holdPoint_ = holdPoint;
  if (boundarySet_) {
    const Size win = Director::getInstance()->getWinSize();
    left_ = win.width - worldBounds.getMaxX();
    right_ = -worldBounds.getMinX();
    bottom_ = win.height - worldBounds.getMaxY();
    top_ = -worldBounds.getMinY();
    if (right_ < left_) left_ = right_ = (left_ + right_) / 2;
    if (top_ < bottom_) bottom_ = top_ = (bottom_ + top_) / 2;
  }
  return true;
}

Vec2 Follow::targetPositionFor(Node* target) const {
  Node* parent = followed_->getParent();
  Vec2 followedWorld =
      parent ? parent->convertToWorldSpace(followed_->getPosition()) : followed_->getPosition();
  Vec2 worldShift = holdPoint_ - followedWorld;
  if (boundarySet_) {
    // Bounds assume the target is not scaled or rotated on screen: only its origin moves.
    Vec2 origin = target->convertToWorldSpace(Vec2()) + worldShift;
    Size win = Director::getInstance()->getWinSize();
    Vec2 clamped(clampOrigin(origin.x, bounds_.getMinX(), bounds_.getMaxX(), win.width),
                 clampOrigin(origin.y, bounds_.getMinY(), bounds_.getMaxY(), win.height));
    worldShift += clamped - origin;
  }
  Node* targetParent = target->getParent();
  Vec2 shift = targetParent ? targetParent->getWorldToNodeTransform().applyVector(worldShift) : worldShift;
  return target->getPosition() + shift;
}

void Follow::onAddedToTarget(Node* target) {
  if (stepOnRun_) target->setPosition(targetPositionFor(target));
}

void Follow::step(float) {
  if (target_ != nullptr) target_->setPosition(targetPositionFor(target_));
}

bool Follow::isDone() const { return !followed_->isRunning(); }

Follow* Follow::clone() const {
  Follow* copy = create(followed_, bounds_, holdPoint_);
  if (copy) copy->setStepOnRun(stepOnRun_);
  return copy;
}

}  // namespace engine
