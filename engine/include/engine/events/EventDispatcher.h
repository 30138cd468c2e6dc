// Delivers input to listeners; owned by the director, it retains every registered listener and
// the Touch of every live finger. Input from the backend or the test driver is queued and
// dispatched in arrival order in the frame's input step; input queued during that step waits for
// the next frame. Consecutive queued touches of one phase (distinct ids) form one event.
// Touches go per finger to one-by-one listeners (a swallowing claim stops the touch for every
// later listener, all-at-once ones included), then the unswallowed touches go as one set to
// all-at-once listeners. Keys and accelerometer readings reach every active listener of their
// kind. Event::stopPropagation ends the event for every later listener.
// During a dispatch each called listener and its node are retained; listeners and nodes may be
// added or removed; a listener added (or re-added) during a dispatch does not see that event, and
// one removed gets no further call. A listener bound to a node outside the running scene and the
// notification node's tree gets nothing. A disabled dispatcher delivers nothing but still tracks
// the fingers that are down.
#pragma once

#include <map>
#include <vector>

#include "engine/events/EventListener.h"

namespace engine {

class Node;

class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher();

  // --- Listeners ---
  // Both refuse (and log) a null or already registered listener; a fixed priority must not be 0.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);  // retains
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);     // retains
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();
  std::size_t listenerCount() const { return listeners_.size(); }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  // --- Input queue: view pixels (y down), as a window reports them ---
  // A began for a finger already down replaces it; moved, ended or cancelled for a finger that
  // is not down is logged and dropped.
  void queueTouchBegan(int id, const Vec2& viewPoint);
  void queueTouchMoved(int id, const Vec2& viewPoint);
  void queueTouchEnded(int id, const Vec2& viewPoint);
  void queueTouchCancelled(int id, const Vec2& viewPoint);
  void queueKey(KeyCode key, bool pressed);
  void queueAcceleration(const Acceleration& a);
  // The frame's input step.
  void dispatchQueued();
  std::size_t touchesDown() const { return touches_.size(); }

  // --- Immediate dispatch ---
  void dispatchTouchEvent(EventTouch* event);
  void dispatchKeyEvent(EventKeyboard* event);
  void dispatchAccelerationEvent(EventAcceleration* event);

 private:
  struct Queued {
    enum class Kind { Touch, Key, Acceleration } kind = Kind::Touch;
    EventTouch::Code code = EventTouch::Code::Began;
    int id = 0;
    Vec2 point;
    KeyCode key = KeyCode::None;
    bool pressed = false;
    Acceleration acc;
  };
  using Snapshot = std::vector<RefPtr<EventListener>>;

  bool add(EventListener* listener, Node* node, int priority);
  static void detach(EventListener* listener);
  void dropClaims(int id);  // of every registered one-by-one listener
  void queueTouch(EventTouch::Code code, int id, const Vec2& viewPoint);
  // Registered listeners of a type in dispatch order; nodes outside the stage are left out.
  Snapshot ordered(EventListener::Type type) const;
  static bool isActive(const EventListener* listener, unsigned long serial);
  // Updates the finger's Touch for a queued item; null when the finger is unknown.
  Touch* trackTouch(const Queued& q);

  std::vector<EventListener*> listeners_;  // retained, in order of adding
  std::vector<Queued> queue_;
  std::map<int, Touch*> touches_;  // live fingers by id, retained
  bool enabled_ = true;
  unsigned long serial_ = 0;  // counts dispatched events
};

}  // namespace engine
