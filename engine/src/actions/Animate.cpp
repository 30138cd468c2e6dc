/*
 * Plays an Animation on a Sprite by choosing the frame that belongs to the elapsed time.
 * initWithAnimation() turns the frame delays into start times within one loop, startWithTarget()
 * finds the sprite, and update() converts progress to seconds for updateAtTime(), which picks an
 * index for show(). The animation stays retained for the action's whole life, the original frame
 * only from start to stop.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
  return createAutoreleased<Animate>([&](Animate* a) { return a->initWithAnimation(animation); });
}

Animate::~Animate() {
  if (originalFrame_) originalFrame_->release();
  if (animation_) animation_->release();
}

bool Animate::initWithAnimation(Animation* animation) {
  if (animation == nullptr) {
    logError("Animate: null animation");
    return false;
  }
  animation->retain();
  animation_ = animation;
  const double perUnit = animation->getDelayPerUnit();
  double at = 0;
  for (const AnimationFrame* f : animation->getFrames()) {
    // Each start is the sum of the delays before it: units 1, 2, 1 at 0.5 seconds give starts 0,
    // 0.5, 1.5 and a loop of 2 seconds.
    starts_.push_back(at);
    at += f->getDelayUnits() * perUnit;
  }
  loopLength_ = at;
  return ActionInterval::initWithDuration(static_cast<float>(loopLength_ * animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // A restart without stop() would otherwise leak the frame retained by the previous run.
  if (originalFrame_) originalFrame_->release();
  originalFrame_ = nullptr;
  // No index equals -1, so the first show() always sets a frame.
  shown_ = -1;
  // For other nodes sprite_ is null and updateAtTime() returns early, so the action runs out its
  // duration without effect.
  sprite_ = dynamic_cast<Sprite*>(target);
  if (sprite_ == nullptr) {
    logError("Animate: target %p is not a sprite; ignored", static_cast<void*>(target));
    return;
  }
  if (animation_->getRestoreOriginalFrame()) {
    originalFrame_ = sprite_->getSpriteFrame();
    if (originalFrame_) originalFrame_->retain();
  }
}

void Animate::stop() {
  // Does not put the original frame back; that happens in updateAtTime() once the full duration is
  // reached.
  sprite_ = nullptr;
  if (originalFrame_) originalFrame_->release();
  originalFrame_ = nullptr;
  ActionInterval::stop();
}

void Animate::show(std::size_t index) {
  if (static_cast<long>(index) == shown_) return;
  shown_ = static_cast<long>(index);
  sprite_->setSpriteFrame(animation_->getFrames()[index]->getSpriteFrame());
}

void Animate::update(float t) { updateAtTime(static_cast<double>(t) * duration_); }

void Animate::updateAtTime(double seconds) {
  if (sprite_ == nullptr || starts_.empty() || animation_->getLoops() == 0) return;
  // The slack absorbs rounding in t * duration_, so the end is not missed by a hair.
  if (seconds + kTimeSlack >= duration_) {
    if (originalFrame_)
      sprite_->setSpriteFrame(originalFrame_);
    else
      show(starts_.size() - 1);
    return;
  }
  double local = seconds;
  // Reduces the time to the current loop: 5 seconds with a 2 second loop gives 1. A time just
  // under 4 counts as the next loop, and the slightly negative result selects frame 0. A zero
  // length would divide by zero.
  if (loopLength_ > 0) local -= std::floor((seconds + kTimeSlack) / loopLength_) * loopLength_;
  std::size_t index = 0;
  while (index + 1 < starts_.size() && starts_[index + 1] <= local + kTimeSlack) ++index;
  show(index);
}

Animate* Animate::clone() const { return create(animation_); }

// Builds a new Animation, leaving the source unchanged. Each delay travels with its frame, so
// uneven timing is mirrored too.
Animate* Animate::reverse() const {
  Animation* reversed = Animation::create();
  if (reversed == nullptr) return nullptr;
  const auto& source = animation_->getFrames();
  for (auto it = source.rbegin(); it != source.rend(); ++it)
    reversed->addFrame(AnimationFrame::create((*it)->getSpriteFrame(), (*it)->getDelayUnits()));
  reversed->setDelayPerUnit(animation_->getDelayPerUnit());
  reversed->setLoops(animation_->getLoops());
  reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return create(reversed);
}

}  // namespace engine
