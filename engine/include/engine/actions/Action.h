// Actions change a node over time. An action run during frame N takes its first step in frame N+1
// with that frame's dt, ends in the frame its elapsed time reaches its duration and then sets its
// exact end value. Actions are ref counted; the action manager retains the running ones. An
// action does not retain its target node; reuse an action on another node through clone().
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  // --- Copies ---
  virtual Action* clone() const = 0;                   // fresh, autoreleased, not started
  virtual Action* reverse() const { return nullptr; }  // null where it has no meaning

  // --- Running ---
  // Called by the action manager when the action is run, before its first step. Most actions do
  // nothing here; those that must act in the frame they are run override it.
  virtual void onAddedToTarget(Node* /*target*/) {}
  // Called at the first step. "To" actions read their start value here.
  virtual void startWithTarget(Node* target);
  // Detaches from the target. Never changes the target: it may be in its destructor. A stopped
  // action has no target, which is how containers notice that a call-back stopped them.
  virtual void stop();
  virtual bool isDone() const { return true; }
  // dt in seconds since the last step.
  virtual void step(float /*dt*/) {}
  // t from 0 to 1 (eases may overshoot a little).
  virtual void update(float /*t*/) {}

  // --- Target and tag ---
  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  void setTarget(Node* target) { target_ = target; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;
  Node* target_ = nullptr;          // not retained; null when not started or stopped
  Node* originalTarget_ = nullptr;  // the node it last started on, not retained
  int tag_ = kInvalidTag;
};

// An action with a duration (zero for instant ones). Containers drive their members through
// updateAtTime, in seconds since the member started, so that hand-over keeps double precision.
class FiniteTimeAction : public Action {
 public:
  static constexpr double kTimeSlack = 1e-6;  // allowed when time is compared with a duration

  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d < 0 ? 0 : d; }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override { return nullptr; }

  // Sets the state at `seconds` since start. Within the slack of the duration it is the end.
  virtual void updateAtTime(double seconds) = 0;

 protected:
  float duration_ = 0;
};

// Accumulates elapsed time in double and calls update(t), with t exactly 1 in the frame the
// elapsed time reaches the duration (1e-6 s slack). A zero-length one ends in its first step.
// Subclass it for custom actions: override startWithTarget (call the base), update, clone, reverse.
class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float duration);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  void updateAtTime(double seconds) override;
  double getElapsed() const { return elapsed_; }
  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override { return nullptr; }

 protected:
  double elapsed_ = 0;
};

// Runs once, in the step where it is reached. Subclasses put their effect in update().
class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void updateAtTime(double seconds) override;
  ActionInstant* clone() const override = 0;
  ActionInstant* reverse() const override { return nullptr; }

 protected:
  bool done_ = false;
};

}  // namespace engine
