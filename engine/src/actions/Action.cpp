/*
 * Keeps an action's target and clock: step adds each frame's dt to the elapsed seconds, and
 * updateAtTime turns seconds into the fraction given to update. A start must come before the
 * steps, since it sets the target and resets the clock or the once-only mark.
 */
#include "engine/actions/Action.h"

#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
  originalTarget_ = target;
  target_ = target;
}

void Action::stop() { target_ = nullptr; }

// --- ActionInterval ---

bool ActionInterval::initWithDuration(float duration) {
  setDuration(duration);
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

void ActionInterval::step(float dt) {
  elapsed_ += dt;
  // The last step lands exactly on the duration so that end values are exact.
  updateAtTime(elapsed_ + kTimeSlack >= duration_ ? static_cast<double>(duration_) : elapsed_);
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeSlack >= duration_; }

void ActionInterval::updateAtTime(double seconds) {
  double t;
  // A zero duration counts as finished, which also avoids dividing by it.
  if (duration_ <= 0 || std::fabs(seconds - duration_) <= kTimeSlack)
    t = 1;
  else
    t = seconds / duration_;
  update(static_cast<float>(t));
}

// --- ActionInstant ---

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float /*dt*/) { updateAtTime(0); }

void ActionInstant::updateAtTime(double /*seconds*/) {
  // Further calls after the first do nothing until a new start clears the mark.
  if (done_) return;
  done_ = true;
  update(1);
}

}  // namespace engine
