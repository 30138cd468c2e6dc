// Listeners. One bound to a node (scene-graph priority) is asked in the reverse of drawing order
// and only while its node is running and not paused; it goes with the node's clean-up. One with a
// fixed priority is asked before (negative) or after (positive) the scene-graph ones, lower first.
// The dispatcher retains a registered listener; the node pointer is not retained.
#pragma once

#include <functional>
#include <vector>

#include "engine/events/Event.h"

namespace engine {

class Node;

class EventListener : public Ref {
 public:
  enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Acceleration };
  ~EventListener() override;

  Type getType() const { return type_; }
  void setEnabled(bool on) { enabled_ = on; }  // a disabled listener is skipped
  bool isEnabled() const { return enabled_; }
  Node* getSceneGraphNode() const { return node_; }  // null once removed
  int getFixedPriority() const { return fixedPriority_; }
  bool isRegistered() const { return registered_; }

 protected:
  explicit EventListener(Type t);

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;  // not retained; the node removes its listeners when it goes
  int fixedPriority_ = 0;
  unsigned long addedSerial_ = 0;  // dispatcher's event serial when added
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  void setSwallowTouches(bool on) { swallow_ = on; }
  bool isSwallowTouches() const { return swallow_; }

  // Without onTouchBegan the listener never claims, so it gets nothing.
  std::function<bool(Touch*, Event*)> onTouchBegan;  // true claims the touch
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
  bool swallow_ = false;
  std::vector<int> claimed_;  // ids of the touches this listener claimed
};

class EventListenerTouchAllAtOnce : public EventListener {
 public:
  static EventListenerTouchAllAtOnce* create();
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

 private:
  EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;

 private:
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerAcceleration : public EventListener {
 public:
  static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> fn);
  std::function<void(Acceleration*, Event*)> onAcceleration;

 private:
  EventListenerAcceleration() : EventListener(Type::Acceleration) {}
};

}  // namespace engine
