// Actions that happen at once, in the step where they are reached: visibility, placement,
// removal of the node, and call-backs into game code. A member call-back retains the object it
// calls until the action dies; a std::function call-back owns what it captures. Stopping an
// action before its step fires nothing.
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// --- Visibility and placement ---

class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
  Show* clone() const override;
  ActionInstant* reverse() const override;  // a Hide
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
  Hide* clone() const override;
  ActionInstant* reverse() const override;  // a Show
};

class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  void update(float t) override;
  ToggleVisibility* clone() const override;
  ToggleVisibility* reverse() const override { return clone(); }
};

class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  void update(float t) override;
  Place* clone() const override;

 protected:
  Vec2 position_;
};

// Removes the node from its parent, with or without clean-up. With clean-up the node's other
// actions (and the rest of a sequence holding this one) never run again.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  void update(float t) override;
  RemoveSelf* clone() const override;

 protected:
  bool cleanup_ = true;
};

// --- Call-backs ---

// Member call-back signatures on any ref-counted object; cast with the helpers below.
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);

template <class T>
SEL_CallFunc callfuncSelector(void (T::*fn)()) {
  return static_cast<SEL_CallFunc>(fn);
}
template <class T>
SEL_CallFuncN callfuncNSelector(void (T::*fn)(Node*)) {
  return static_cast<SEL_CallFuncN>(fn);
}
template <class T>
SEL_CallFuncND callfuncNDSelector(void (T::*fn)(Node*, void*)) {
  return static_cast<SEL_CallFuncND>(fn);
}

// Calls target->selector() or fn(). The action and its node are alive during the call, which
// may remove the node, replace the scene or stop actions.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(Ref* target, SEL_CallFunc selector);
  // The member may belong to a base of the target's class.
  template <class T, class U>
  static CallFunc* create(T* target, void (U::*fn)()) {
    return create(static_cast<Ref*>(target), callfuncSelector(fn));
  }
  static CallFunc* create(std::function<void()> fn);
  ~CallFunc() override;

  void update(float t) override;
  CallFunc* clone() const override;
  CallFunc* reverse() const override { return clone(); }  // a call-back runs the same backwards

  Ref* getCallTarget() const { return callTarget_; }

 protected:
  bool initWithTarget(Ref* target);
  virtual void execute();

  Ref* callTarget_ = nullptr;  // retained
  SEL_CallFunc selector_ = nullptr;
  std::function<void()> fn_;
};

// Calls target->selector(node) or fn(node), node being the action's target.
class CallFuncN : public CallFunc {
 public:
  static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
  template <class T, class U>
  static CallFuncN* create(T* target, void (U::*fn)(Node*)) {
    return create(static_cast<Ref*>(target), callfuncNSelector(fn));
  }
  static CallFuncN* create(std::function<void(Node*)> fn);
  CallFuncN* clone() const override;
  CallFuncN* reverse() const override { return clone(); }

 protected:
  void execute() override;

  SEL_CallFuncN selectorN_ = nullptr;
  std::function<void(Node*)> fnN_;
};

// Calls target->selector(node, data) or fn(node, data); data is not owned.
class CallFuncND : public CallFunc {
 public:
  static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
  template <class T, class U>
  static CallFuncND* create(T* target, void (U::*fn)(Node*, void*), void* data) {
    return create(static_cast<Ref*>(target), callfuncNDSelector(fn), data);
  }
  static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
  CallFuncND* clone() const override;
  CallFuncND* reverse() const override { return clone(); }

 protected:
  void execute() override;

  SEL_CallFuncND selectorND_ = nullptr;
  std::function<void(Node*, void*)> fnND_;
  void* data_ = nullptr;  // not owned
};

}  // namespace engine
