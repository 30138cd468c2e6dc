/*
 * Carries out actions that finish in one step, which is why no update() here reads its progress
 * argument. The first group acts on target_, the node the action runs on, and skips the work when
 * there is none. The callback classes share one path: CallFunc::update() calls execute(), which
 * CallFuncN and CallFuncND redefine to pass more arguments. Their callback object is a second,
 * separate object, retained in initWithTarget() and released in the destructor.
 */
#include "engine/actions/ActionInstant.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
// Serves the classes without parameters: there is nothing to set up, so the initialiser just
// reports success.
template <class T>
T* make() {
  return createAutoreleased<T>([](T*) { return true; });
}
}  // namespace

// --- Visibility and placement ---

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }
// The reverse forces the opposite state and does not recall the earlier one: a node already
// visible before Show ends up hidden.
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
void ToggleVisibility::update(float) {
  // Reads the visibility when it runs, not when it is created, so running it twice restores the
  // first state.
  if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

Place* Place::create(const Vec2& position) {
  return createAutoreleased<Place>([&](Place* a) {
    a->position_ = position;
    return true;
  });
}
void Place::update(float) {
  if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
  return createAutoreleased<RemoveSelf>([&](RemoveSelf* a) {
    a->cleanup_ = cleanup;
    return true;
  });
}
void RemoveSelf::update(float) {
  // Detaching may drop the parent's reference to the node. ActionManager::update() holds its own
  // references to node and action during the step, so both outlive this call.
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

// --- CallFunc ---

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
  if (target == nullptr || selector == nullptr) {
    logError("CallFunc: null %s", target == nullptr ? "target" : "selector");
    return nullptr;
  }
  return createAutoreleased<CallFunc>([&](CallFunc* a) {
    a->selector_ = selector;
    return a->initWithTarget(target);
  });
}

CallFunc* CallFunc::create(std::function<void()> fn) {
  return createAutoreleased<CallFunc>([&](CallFunc* a) {
    // fn is this function's own by-value copy, so moving from it leaves the caller's callable
    // alone.
    a->fn_ = std::move(fn);
    return true;
  });
}

CallFunc::~CallFunc() {
  if (callTarget_) callTarget_->release();
}

bool CallFunc::initWithTarget(Ref* target) {
  // Retain before release: if the same object is passed again and this action holds its last
  // reference, the other order would destroy it.
  if (target) target->retain();
  if (callTarget_) callTarget_->release();
  callTarget_ = target;
  return true;
}

void CallFunc::update(float) { execute(); }

void CallFunc::execute() {
  // The object form wins when both of its parts are set. An empty fn_ is skipped, because calling
  // an empty std::function throws.
  if (callTarget_ && selector_)
    (callTarget_->*selector_)();
  else if (fn_)
    fn_();
}

CallFunc* CallFunc::clone() const {
  // callTarget_ tells which create() built this action. The copy takes its own reference to the
  // object.
  if (callTarget_) return create(callTarget_, selector_);
  return create(fn_);
}

// --- CallFuncN ---

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
  if (target == nullptr || selector == nullptr) {
    logError("CallFuncN: null %s", target == nullptr ? "target" : "selector");
    return nullptr;
  }
  return createAutoreleased<CallFuncN>([&](CallFuncN* a) {
    a->selectorN_ = selector;
    return a->initWithTarget(target);
  });
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
  return createAutoreleased<CallFuncN>([&](CallFuncN* a) {
    a->fnN_ = std::move(fn);
    return true;
  });
}

void CallFuncN::execute() {
  // callTarget_ receives the call, while target_, the node running the action, is only its
  // argument.
  if (callTarget_ && selectorN_)
    (callTarget_->*selectorN_)(target_);
  else if (fnN_)
    fnN_(target_);
}

CallFuncN* CallFuncN::clone() const {
  if (callTarget_) return create(callTarget_, selectorN_);
  return create(fnN_);
}

// --- CallFuncND ---

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
  if (target == nullptr || selector == nullptr) {
    logError("CallFuncND: null %s", target == nullptr ? "target" : "selector");
    return nullptr;
  }
  return createAutoreleased<CallFuncND>([&](CallFuncND* a) {
    a->selectorND_ = selector;
    // The pointer is kept as given and not freed here. Clones share it, so the data must stay
    // valid while any of them can still run.
    a->data_ = data;
    return a->initWithTarget(target);
  });
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
  return createAutoreleased<CallFuncND>([&](CallFuncND* a) {
    a->fnND_ = std::move(fn);
    a->data_ = data;
    return true;
  });
}

void CallFuncND::execute() {
  if (callTarget_ && selectorND_)
    (callTarget_->*selectorND_)(target_, data_);
  else if (fnND_)
    fnND_(target_, data_);
}

CallFuncND* CallFuncND::clone() const {
  if (callTarget_) return create(callTarget_, selectorND_, data_);
  return create(fnND_, data_);
}

}  // namespace engine
