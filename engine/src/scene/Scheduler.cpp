/*
 * Calls per-frame updates and timers for targets it does not own. The director runs runUpdates and
 * then runTimers once a frame; both skip paused targets and entries added in the current frame.
 * Handlers may schedule and unschedule freely: new entries go to the end, removed ones are only
 * marked dead, and compact erases them once no walk is in progress. Since targets are held as
 * plain pointers, unscheduleAllForTarget must be called before a target dies.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/Counters.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Lets a timer fire when the summed frame steps fall a hair short of the due time through
// rounding, instead of a frame late.
constexpr double kSlack = 1e-6;

unsigned long currentFrame() { return Director::getInstance()->getFrameNumber(); }

}  // namespace

// --- Updates ---

void Scheduler::scheduleUpdate(Node* node) {
  // A dead entry does not count as scheduled, so a node unscheduled and scheduled again during a
  // walk gets a new entry.
  if (node == nullptr || isUpdateScheduled(node)) return;
  updates_.push_back(Update{node, currentFrame()});
}

void Scheduler::unscheduleUpdate(Node* node) {
  for (Update& u : updates_)
    if (u.node == node) u.dead = true;
  compact();
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
  for (const Update& u : updates_)
    if (u.node == node && !u.dead) return true;
  return false;
}

void Scheduler::runUpdates(float dt) {
  unsigned long frame = currentFrame();
  ++walking_;
  // Fixed at the start so that entries added by handlers are left out. Indices stay valid because
  // compact does nothing while walking_ is above 0.
  std::size_t count = updates_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Copy: the vector may grow (and move) while the handler runs.
    Update u = updates_[i];
    if (u.dead || u.addedFrame >= frame) continue;
    if (u.node->isPaused()) continue;
    Node* node = u.node;
    // The handler may drop the last outside reference to its own node; this one keeps it alive
    // until update returns.
    node->retain();
    node->update(dt);
    node->release();
  }
  --walking_;
  compact();
}

// --- Timers ---

Scheduler::Timer* Scheduler::find(const Ref* target, SEL_SCHEDULE selector, const std::string& key) {
  // Target, selector and key together identify a timer. The pointer returned is good only until
  // timers_ grows or is compacted.
  for (Timer& t : timers_)
    if (!t.dead && t.target == target && t.selector == selector && t.key == key) return &t;
  return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Ref* target, SEL_SCHEDULE selector,
                                        const std::string& key) const {
  for (const Timer& t : timers_)
    if (!t.dead && t.target == target && t.selector == selector && t.key == key) return &t;
  return nullptr;
}

void Scheduler::addTimer(Timer timer) {
  if (Timer* existing = find(timer.target, timer.selector, timer.key)) {
    // For a timer already present only the interval is taken over; its callback, repeat count,
    // delay and elapsed time stay as they were.
    existing->interval = timer.interval;
    return;
  }
  timers_.push_back(std::move(timer));
  ++counters().liveTimers;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
  if (selector == nullptr || target == nullptr) return;
  Timer t{target,        nullptr,
          selector,      nullptr,
          std::string(), std::max(0.0f, interval),
          repeat,        std::max(0.0f, delay)};
  t.addedFrame = currentFrame();
  // Pauses every timer of this target that is not tied to a node, not just the new one.
  if (paused) pauseTarget(target);
  addTimer(std::move(t));
}

void Scheduler::schedule(std::function<void(float)> fn, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
  if (!fn || target == nullptr) return;
  Timer t{
      target, nullptr, nullptr, std::move(fn), key, std::max(0.0f, interval), repeat, std::max(0.0f, delay)};
  t.addedFrame = currentFrame();
  if (paused) pauseTarget(target);
  addTimer(std::move(t));
}

void Scheduler::scheduleForNode(SEL_SCHEDULE selector, Node* node, float interval, unsigned repeat,
                                float delay) {
  if (selector == nullptr || node == nullptr) return;
  // Filling in the node as well makes runTimers ask the node whether it is paused, in place of
  // looking in pausedTargets_.
  Timer t{
      node, node, selector, nullptr, std::string(), std::max(0.0f, interval), repeat, std::max(0.0f, delay)};
  t.addedFrame = currentFrame();
  addTimer(std::move(t));
}

void Scheduler::scheduleForNode(std::function<void(float)> fn, Node* node, const std::string& key,
                                float interval, unsigned repeat, float delay) {
  if (!fn || node == nullptr) return;
  Timer t{node, node, nullptr, std::move(fn), key, std::max(0.0f, interval), repeat, std::max(0.0f, delay)};
  t.addedFrame = currentFrame();
  addTimer(std::move(t));
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
  if (Timer* t = find(target, selector, std::string())) {
    t->dead = true;
    --counters().liveTimers;
  }
  compact();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
  if (Timer* t = find(target, nullptr, key)) {
    t->dead = true;
    --counters().liveTimers;
  }
  compact();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
  return find(target, selector, std::string()) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
  return find(target, nullptr, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
  for (Timer& t : timers_) {
    if (!t.dead && t.target == target) {
      t.dead = true;
      --counters().liveTimers;
    }
  }
  for (Update& u : updates_)
    if (u.node == target) u.dead = true;
  // Otherwise a later object at the same address would start out paused.
  pausedTargets_.erase(target);
  compact();
}

void Scheduler::pauseTarget(Ref* target) {
  if (target) pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(Ref* target) { pausedTargets_.erase(target); }

bool Scheduler::isTargetPaused(const Ref* target) const { return pausedTargets_.count(target) != 0; }

void Scheduler::runTimers(float dt) {
  unsigned long frame = currentFrame();
  ++walking_;
  std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Timer& t = timers_[i];
    if (t.dead || t.addedFrame >= frame) continue;
    if (t.node ? t.node->isPaused() : pausedTargets_.count(t.target) != 0) continue;
    t.elapsed += dt;
    // With delay 2 and interval 0.5 the first run comes at 2 and the others 0.5 apart; without a
    // delay the first run waits one interval.
    double due = t.timesRun == 0 && t.delay > 0 ? t.delay : t.interval;
    if (t.elapsed + kSlack < due) continue;

    double elapsed = t.elapsed;
    // The excess counts towards the next run: at interval 0.5, an elapsed 0.6 leaves 0.1. An
    // elapsed 1.2 would leave 0.7, more than an interval, so it becomes 0.
    t.elapsed = std::max(0.0, t.elapsed - due);
    if (t.elapsed > t.interval) t.elapsed = 0;  // at most once per frame: no catching up
    ++t.timesRun;
    // Repeat counts the runs after the first, so a repeat of 2 gives three.
    bool last = t.repeat != kRepeatForever && t.timesRun > t.repeat;
    if (last) {
      // Marked before the handler runs, so a handler that schedules the same timer again gets a
      // new one rather than a change to this finished one.
      t.dead = true;
      --counters().liveTimers;
    }
    // The handler may schedule (growing the vector) or unschedule: work on copies.
    Ref* target = t.target;
    SEL_SCHEDULE selector = t.selector;
    std::function<void(float)> fn = t.fn;
    target->retain();
    if (selector)
      (target->*selector)(static_cast<float>(elapsed));
    else
      fn(static_cast<float>(elapsed));
    target->release();
  }
  --walking_;
  compact();
}

void Scheduler::compact() {
  // walking_ is a count, so in nested walks only the end of the outermost one lets entries be
  // erased.
  if (walking_ > 0) return;
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                timers_.end());
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
                 updates_.end());
}

std::size_t Scheduler::timerCount() const {
  std::size_t n = 0;
  for (const Timer& t : timers_)
    if (!t.dead) ++n;
  return n;
}

}  // namespace engine
