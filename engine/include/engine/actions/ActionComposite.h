// Actions made of actions: Sequence, Spawn, Repeat and RepeatForever. Each retains its members
// (clone members to reuse them elsewhere) and drives them on its own target. When a member's
// call-back stops the container (e.g. removes its node with clean-up), no later member runs.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

namespace detail {
// Collects the arguments of a variadic factory; a null pointer (nullptr, NULL or 0) ends the list.
inline void collectActions(std::vector<FiniteTimeAction*>&, bool&) {}
template <class... Rest>
void collectActions(std::vector<FiniteTimeAction*>& out, bool& ended, FiniteTimeAction* a, Rest... rest);
template <class... Rest>
void collectActions(std::vector<FiniteTimeAction*>&, bool& ended, std::nullptr_t, Rest...) {
  ended = true;
}
template <class I, class... Rest, class = std::enable_if_t<std::is_integral<I>::value>>
void collectActions(std::vector<FiniteTimeAction*>&, bool& ended, I, Rest...) {
  ended = true;
}
template <class... Rest>
void collectActions(std::vector<FiniteTimeAction*>& out, bool& ended, FiniteTimeAction* a, Rest... rest) {
  if (ended) return;
  if (a == nullptr) {
    ended = true;
    return;
  }
  out.push_back(a);
  collectActions(out, ended, rest...);
}
}  // namespace detail

// Runs members one after another. When a member ends inside a step, the next starts in the same
// step with the time left; instant members run in the step where they are reached (all of them
// in the first step when there is nothing else). Time only moves forward across members: an
// overshooting ease on the whole sequence stays in the member it is in.
class Sequence : public ActionInterval {
 public:
  // create(a, b, c, nullptr): the list ends at the first null.
  template <class... Rest>
  static Sequence* create(FiniteTimeAction* first, Rest... rest) {
    std::vector<FiniteTimeAction*> actions;
    bool ended = false;
    detail::collectActions(actions, ended, first, rest...);
    return create(actions);
  }
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);  // null if empty or a null member
  static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
  ~Sequence() override;
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  void updateAtTime(double seconds) override;
  Sequence* clone() const override;
  Sequence* reverse() const override;  // members reversed, in reverse order; null if one has none

  const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

 protected:
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<double> starts_;              // start time of each member
  int current_ = -1;                        // member started last; -1 before the first
  bool currentRunning_ = false;             // started and not yet stopped
};

// Runs members together, stepped in the listed order; lasts as long as the longest. A shorter
// member holds its end value.
class Spawn : public ActionInterval {
 public:
  template <class... Rest>
  static Spawn* create(FiniteTimeAction* first, Rest... rest) {
    std::vector<FiniteTimeAction*> actions;
    bool ended = false;
    detail::collectActions(actions, ended, first, rest...);
    return create(actions);
  }
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
  ~Spawn() override;
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  void updateAtTime(double seconds) override;
  Spawn* clone() const override;
  // Each member reversed; shorter ones are delayed so that all still end together.
  Spawn* reverse() const override;

  const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

 protected:
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<bool> ended_;                 // member reached its end and holds it
  bool running_ = false;
};

// Runs the inner action `times` times, restarting it (startWithTarget) each cycle. Several
// cycles can end within one step; a zero-length inner action runs all its cycles in one step.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  bool initWithAction(FiniteTimeAction* action, unsigned times);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  void updateAtTime(double seconds) override;
  Repeat* clone() const override;
  Repeat* reverse() const override;

  FiniteTimeAction* getInnerAction() const { return inner_; }
  unsigned getTimes() const { return times_; }

 protected:
  FiniteTimeAction* inner_ = nullptr;  // retained
  unsigned times_ = 1;
  unsigned cycle_ = 0;  // cycle in progress
  bool innerRunning_ = false;
};

// Restarts the inner action each time it ends, forever. Never done: stop it or its node. A
// zero-length inner action runs once per step.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(FiniteTimeAction* action);
  ~RepeatForever() override;
  bool initWithAction(FiniteTimeAction* action);

  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;

  FiniteTimeAction* getInnerAction() const { return inner_; }

 protected:
  FiniteTimeAction* inner_ = nullptr;  // retained
  double cycleElapsed_ = 0;            // time within the current cycle
  bool innerRunning_ = false;
};

}  // namespace engine
