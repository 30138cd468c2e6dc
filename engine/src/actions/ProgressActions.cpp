/*
 * Moves a target's progress percentage from one value to another over a duration. Creation stores
 * the two ends, starting looks up the target's ProgressTarget interface, each update writes an
 * interpolated percentage through it, and stopping drops that pointer. A target without the
 * interface is logged at the start and its updates do nothing.
 */
#include "engine/actions/ProgressActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
  return createAutoreleased<ProgressFromTo>(
      [&](ProgressFromTo* a) { return a->initWithDuration(duration, fromPercentage, toPercentage); });
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
  ActionInterval::initWithDuration(duration);
  from_ = fromPercentage;
  to_ = toPercentage;
  return true;
}

void ProgressFromTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  progress_ = dynamic_cast<ProgressTarget*>(target);
  if (progress_ == nullptr)
    logError("progress action: target %p shows no progress; ignored", static_cast<void*>(target));
}

void ProgressFromTo::stop() {
  progress_ = nullptr;
  ActionInterval::stop();
}

void ProgressFromTo::update(float t) {
  // At t == 1 the end value is written as it is, free of rounding. From 20 to 80, t = 0.5 gives
  // 50.
  if (progress_ != nullptr) progress_->setPercentage(t == 1 ? to_ : from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

ProgressTo* ProgressTo::create(float duration, float percentage) {
  return createAutoreleased<ProgressTo>(
      [&](ProgressTo* a) { return a->initWithDuration(duration, 0, percentage); });
}

void ProgressTo::startWithTarget(Node* target) {
  ProgressFromTo::startWithTarget(target);
  // Replaces the 0 given at creation, so each start begins from the percentage the target shows
  // then.
  if (progress_ != nullptr) from_ = progress_->getPercentage();
}

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

}  // namespace engine
