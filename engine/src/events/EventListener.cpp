/*
 * Creates listeners already handed to the autorelease pool and keeps count of the live ones. A
 * listener that nobody retains, such as by adding it to a dispatcher, goes at the next drain.
 */
#include "engine/events/EventListener.h"

#include <new>

#include "engine/base/Counters.h"

namespace engine {
namespace {

template <class T>
T* autoreleased(T* listener) {
  // A failed allocation passes through as null.
  if (listener != nullptr) listener->autorelease();
  return listener;
}

}  // namespace

EventListener::EventListener(Type t) : type_(t) { ++counters().liveListeners; }

EventListener::~EventListener() { --counters().liveListeners; }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return autoreleased(new (std::nothrow) EventListenerTouchOneByOne());
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
  return autoreleased(new (std::nothrow) EventListenerTouchAllAtOnce());
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  return autoreleased(new (std::nothrow) EventListenerKeyboard());
}

EventListenerAcceleration* EventListenerAcceleration::create(std::function<void(Acceleration*, Event*)> fn) {
  EventListenerAcceleration* listener = autoreleased(new (std::nothrow) EventListenerAcceleration());
  // fn is moved in rather than copied; without a listener it is dropped.
  if (listener != nullptr) listener->onAcceleration = std::move(fn);
  return listener;
}

}  // namespace engine
