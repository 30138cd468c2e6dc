/*
 * Builds actions out of others: one after another, all together, or one repeated a number of times
 * or without end. A parent drives its members through updateAtTime, in seconds of the member's own
 * time, so time left over at a hand-over goes to the next one. Members are retained at set-up and
 * released by the destructor. A member may stop its parent from inside a call, which clears
 * target_, so target_ is tested again before further members run.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// Runs before anything is retained, so a refused list leaves nothing to undo.
bool checkMembers(const char* who, const std::vector<FiniteTimeAction*>& actions) {
  if (actions.empty()) {
    logError("%s: no actions", who);
    return false;
  }
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (actions[i] == nullptr) {
      logError("%s: action %zu is null", who, i);
      return false;
    }
  }
  return true;
}

// Members are cloned too, because each holds running state (its target, its elapsed time) that two
// parents cannot share.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(actions.size());
  for (FiniteTimeAction* a : actions) copies.push_back(a->clone());
  return copies;
}

}  // namespace

// --- Sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return createAutoreleased<Sequence>([&](Sequence* s) { return s->initWithActions(actions); });
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create(std::vector<FiniteTimeAction*>{first, second});
}

Sequence::~Sequence() {
  for (FiniteTimeAction* a : actions_) a->release();
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  if (!checkMembers("Sequence", actions)) return false;
  // Summed in double to keep rounding small. Members of 1, 2 and 0.5 seconds get the starts 0, 1
  // and 3 and a total of 3.5.
  double total = 0;
  for (FiniteTimeAction* a : actions) {
    a->retain();
    actions_.push_back(a);
    starts_.push_back(total);
    total += a->getDuration();
  }
  return ActionInterval::initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
  // On a restart the running member is stopped while current_ still says which one it is.
  if (currentRunning_) actions_[static_cast<std::size_t>(current_)]->stop();
  ActionInterval::startWithTarget(target);
  current_ = -1;
  currentRunning_ = false;
}

void Sequence::stop() {
  if (currentRunning_) {
    // Cleared before the member's stop, so a nested call of this method does not stop the member a
    // second time.
    currentRunning_ = false;
    actions_[static_cast<std::size_t>(current_)]->stop();
  }
  ActionInterval::stop();
}

void Sequence::update(float t) { updateAtTime(static_cast<double>(t) * duration_); }

// Ends each member the time has passed, in order, then updates the one it falls in, so a long
// frame may finish several. With members of 1 and 2 seconds, a first call at 1.5 ends the first at
// 1, then starts the second and updates it at 0.5. The search never goes back: a time before the
// current member's start updates that member at 0.
void Sequence::updateAtTime(double seconds) {
  // The float duration and the double sum of members may differ: at the end, end everything.
  const bool atEnd = std::fabs(seconds - duration_) <= kTimeSlack;
  const int last = static_cast<int>(actions_.size()) - 1;
  int i = std::max(current_, 0);
  for (;;) {
    if (target_ == nullptr) return;
    FiniteTimeAction* member = actions_[static_cast<std::size_t>(i)];
    if (i != current_) {
      current_ = i;
      currentRunning_ = true;
      member->startWithTarget(target_);
      if (target_ == nullptr) return;
    }
    const double d = member->getDuration();
    const double local = seconds - starts_[static_cast<std::size_t>(i)];
    // The last member is not ended here: it stays running until stop, and receives a time past the
    // end as it is, so an ease's overshoot gets through. A member of zero duration passes this
    // test at once, so it runs and hands over in the same call.
    if (i < last && (atEnd || local + kTimeSlack >= d)) {
      member->updateAtTime(d);
      if (target_ == nullptr) return;  // a call-back stopped us: nothing further runs
      currentRunning_ = false;
      member->stop();
      ++i;
      continue;
    }
    member->updateAtTime(atEnd ? d : (local < kTimeSlack ? 0 : local));  // noise at a hand-over is 0
    return;
  }
}

Sequence* Sequence::clone() const { return create(cloneAll(actions_)); }

// Both the order and the members are reversed: A then B becomes reversed B, then reversed A. One
// member without a reverse makes the answer null.
Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    FiniteTimeAction* r = (*it)->reverse();
    if (r == nullptr) return nullptr;
    reversed.push_back(r);
  }
  return create(reversed);
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  return createAutoreleased<Spawn>([&](Spawn* s) { return s->initWithActions(actions); });
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create(std::vector<FiniteTimeAction*>{first, second});
}

Spawn::~Spawn() {
  for (FiniteTimeAction* a : actions_) a->release();
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  if (!checkMembers("Spawn", actions)) return false;
  float longest = 0;
  for (FiniteTimeAction* a : actions) {
    a->retain();
    actions_.push_back(a);
    longest = std::max(longest, a->getDuration());
  }
  ended_.assign(actions_.size(), false);
  return ActionInterval::initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  if (running_) {
    running_ = false;
    for (FiniteTimeAction* a : actions_) a->stop();
  }
  ActionInterval::startWithTarget(target);
  ended_.assign(actions_.size(), false);
  // Set before the members start, so that a stop made from inside one of those starts still
  // reaches the members.
  running_ = true;
  for (FiniteTimeAction* a : actions_) {
    a->startWithTarget(target);
    if (target_ == nullptr) return;
  }
}

void Spawn::stop() {
  if (running_) {
    running_ = false;
    // Members that ended early are stopped here as well; their last update does not stop them.
    for (FiniteTimeAction* a : actions_) a->stop();
  }
  ActionInterval::stop();
}

void Spawn::update(float t) { updateAtTime(static_cast<double>(t) * duration_); }

// Gives all members the same clock. With members of 1 and 3 seconds, a call at 2 gives the short
// one a single last update at exactly 1 and the long one an update at 2.
void Spawn::updateAtTime(double seconds) {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (target_ == nullptr) return;
    FiniteTimeAction* member = actions_[i];
    const float d = member->getDuration();
    if (d == duration_) {
      member->updateAtTime(seconds);  // the longest passes through, overshoot included
    } else if (seconds + kTimeSlack >= d) {
      if (!ended_[i]) {
        ended_[i] = true;
        member->updateAtTime(d);
      }
    } else {
      // Under an ease the time can run backwards; clearing the mark lets the member get its last
      // update again when the time passes its end once more.
      ended_[i] = false;
      member->updateAtTime(seconds);
    }
  }
}

Spawn* Spawn::clone() const { return create(cloneAll(actions_)); }

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  for (FiniteTimeAction* a : actions_) {
    FiniteTimeAction* r = a->reverse();
    if (r == nullptr) return nullptr;
    // The delay goes in front so that the ends line up when played backwards: in a spawn of 3
    // seconds, a member of 1 second waits 2 seconds and then runs reversed.
    if (a->getDuration() < duration_)
      r = Sequence::createWithTwoActions(DelayTime::create(duration_ - a->getDuration()), r);
    reversed.push_back(r);
  }
  return create(reversed);
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  return createAutoreleased<Repeat>([&](Repeat* r) { return r->initWithAction(action, times); });
}

Repeat::~Repeat() {
  if (inner_) inner_->release();
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
  if (action == nullptr) {
    logError("Repeat: null action");
    return false;
  }
  action->retain();
  inner_ = action;
  times_ = times;
  return ActionInterval::initWithDuration(
      static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
  if (innerRunning_) inner_->stop();
  innerRunning_ = false;
  ActionInterval::startWithTarget(target);
  cycle_ = 0;
}

void Repeat::stop() {
  if (innerRunning_) {
    innerRunning_ = false;
    inner_->stop();
  }
  ActionInterval::stop();
}

void Repeat::update(float t) { updateAtTime(static_cast<double>(t) * duration_); }

// Cycle n begins at n times the inner duration. For 2 seconds repeated 3 times, a first call at 5
// runs cycles 0 and 1 to their ends, then starts cycle 2 and updates it at 1.
void Repeat::updateAtTime(double seconds) {
  const bool atEnd = seconds + kTimeSlack >= duration_;
  const double d = inner_->getDuration();
  // With times_ 0 the inner action is never started. With an inner duration of zero, all the
  // cycles run in this one call.
  while (cycle_ < times_) {
    if (target_ == nullptr) return;
    if (!innerRunning_) {
      innerRunning_ = true;
      inner_->startWithTarget(target_);
      if (target_ == nullptr) return;
    }
    const double local = seconds - static_cast<double>(cycle_) * d;
    if (!atEnd && local + kTimeSlack < d) {
      inner_->updateAtTime(local < kTimeSlack ? 0 : local);
      return;
    }
    inner_->updateAtTime(d);
    if (target_ == nullptr) return;
    if (++cycle_ == times_) return;  // the last cycle stays running until we stop
    innerRunning_ = false;
    inner_->stop();
  }
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
  FiniteTimeAction* r = inner_->reverse();
  return r ? create(r, times_) : nullptr;
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
  return createAutoreleased<RepeatForever>([&](RepeatForever* r) { return r->initWithAction(action); });
}

RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}

bool RepeatForever::initWithAction(FiniteTimeAction* action) {
  if (action == nullptr) {
    logError("RepeatForever: null action");
    return false;
  }
  action->retain();
  inner_ = action;
  return true;
}

// The inner action is not started here but in the first step, which is what innerRunning_ keeps
// track of.
void RepeatForever::startWithTarget(Node* target) {
  if (innerRunning_) inner_->stop();
  innerRunning_ = false;
  Action::startWithTarget(target);
  cycleElapsed_ = 0;
}

void RepeatForever::stop() {
  if (innerRunning_) {
    innerRunning_ = false;
    inner_->stop();
  }
  Action::stop();
}

void RepeatForever::step(float dt) {
  if (target_ == nullptr) return;
  if (!innerRunning_) {
    innerRunning_ = true;
    inner_->startWithTarget(target_);
    if (target_ == nullptr) return;
  }
  const double d = inner_->getDuration();
  // A zero duration must not reach the loop below: subtracting it would never lower the elapsed
  // time, and the loop would not end.
  if (d <= 0) {
    // Once per step; restarted at the next one.
    inner_->updateAtTime(0);
    if (target_ == nullptr) return;
    innerRunning_ = false;
    inner_->stop();
    return;
  }
  cycleElapsed_ += dt;
  // One step may cover several cycles. With an inner duration of 0.5, 0.4 elapsed and a dt of 0.7,
  // the sum 1.1 ends two cycles and leaves 0.1 for the update after the loop.
  while (cycleElapsed_ + FiniteTimeAction::kTimeSlack >= d) {
    inner_->updateAtTime(d);
    if (target_ == nullptr) return;
    inner_->stop();
    cycleElapsed_ -= d;
    if (cycleElapsed_ < FiniteTimeAction::kTimeSlack) cycleElapsed_ = 0;  // rounding noise, not time left
    inner_->startWithTarget(target_);
    if (target_ == nullptr) return;
  }
  inner_->updateAtTime(cycleElapsed_);
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
  FiniteTimeAction* r = inner_->reverse();
  return r ? create(r) : nullptr;
}

}  // namespace engine
