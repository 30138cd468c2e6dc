// Per-frame updates and timers. Updates run in the order they were switched on; timers fire in the
// order they were scheduled, at most once per frame. Anything scheduled during frame N starts
// counting with frame N+1's dt. Targets are not retained (a dying node unschedules itself) but
// are kept alive while their handler runs. A node's own timers (scheduled through the node) wait
// while the node is paused or off stage; timers scheduled here directly are director-level, for
// any target, nodes included: they wait only while paused here (the paused flag, pauseTarget).
#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Scheduler {
 public:
  static constexpr unsigned kRepeatForever = Node::kRepeatForever;

  // Per-frame update of a node (its virtual update).
  void scheduleUpdate(Node* node);
  void unscheduleUpdate(Node* node);
  bool isUpdateScheduled(const Node* node) const;

  // A timer is identified by (target, selector) or (target, key). Scheduling an existing one
  // changes only its interval.
  void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                bool paused);
  void schedule(std::function<void(float)> fn, Ref* target, const std::string& key, float interval,
                unsigned repeat, float delay, bool paused);
  // A node's own timers, following its pause state (Node::schedule uses these).
  void scheduleForNode(SEL_SCHEDULE selector, Node* node, float interval, unsigned repeat, float delay);
  void scheduleForNode(std::function<void(float)> fn, Node* node, const std::string& key, float interval,
                       unsigned repeat, float delay);
  void unschedule(SEL_SCHEDULE selector, Ref* target);
  void unschedule(const std::string& key, Ref* target);
  bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
  bool isScheduled(const std::string& key, const Ref* target) const;
  void unscheduleAllForTarget(Ref* target);  // timers and update

  // Explicit pause of a non-node target (node targets follow their node).
  void pauseTarget(Ref* target);
  void resumeTarget(Ref* target);
  bool isTargetPaused(const Ref* target) const;

  // The frame's updates and timers steps.
  void runUpdates(float dt);
  void runTimers(float dt);

  std::size_t timerCount() const;

 private:
  struct Timer {
    Ref* target;
    Node* node;  // the node whose pause state the timer follows, or null
    SEL_SCHEDULE selector;
    std::function<void(float)> fn;
    std::string key;
    double interval;
    unsigned repeat;
    double delay;
    double elapsed = 0;
    unsigned timesRun = 0;
    unsigned long addedFrame = 0;
    bool dead = false;
  };
  struct Update {
    Node* node;
    unsigned long addedFrame;
    bool dead = false;
  };
  Timer* find(const Ref* target, SEL_SCHEDULE selector, const std::string& key);
  const Timer* find(const Ref* target, SEL_SCHEDULE selector, const std::string& key) const;
  void addTimer(Timer timer);
  void compact();

  std::vector<Timer> timers_;
  std::vector<Update> updates_;
  std::unordered_set<const Ref*> pausedTargets_;
  int walking_ = 0;
};

}  // namespace engine
