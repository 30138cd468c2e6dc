/*
 * Delivers touches, keys and accelerometer readings to registered listeners. Input is first
 * queued, then dispatchQueued turns it into events in arrival order, with touches_ keeping one
 * Touch per finger from down to up; the dispatch methods can also be called directly. Each
 * dispatch takes a fresh serial and an ordered snapshot of the listeners, then asks isActive
 * before each call, so handlers may add and remove listeners while it runs. A touch is offered to
 * one-by-one listeners first, and what none of them swallows goes to the all-at-once listeners
 * together.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {
EventDispatcher::~EventDispatcher() {
  removeAllEventListeners();
  std::map<int, Touch*> touches;
  touches.swap(touches_);
  for (auto& entry : touches) entry.second->release();
}

// --- Listeners ---

bool EventDispatcher::add(EventListener* listener, Node* node, int priority) {
  if (listener == nullptr) {
    logError("addEventListener: null listener");
    return false;
  }
  if (listener->registered_) {
    logError("addEventListener: listener %p is already registered", static_cast<void*>(listener));
    return false;
  }
  // This reference lasts while the listener is in listeners_; the three remove methods give it
  // back.
  listener->retain();
  listener->registered_ = true;
  listener->node_ = node;
  listener->fixedPriority_ = priority;
  // Equal to the serial of a dispatch in progress, so that dispatch passes it over.
  listener->addedSerial_ = serial_;
  listeners_.push_back(listener);
  return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (node == nullptr) {
    logError("addEventListenerWithSceneGraphPriority: null node");
    return;
  }
  add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  // The sign places a listener before or after the scene-graph ones, and 0 has no such side.
  if (priority == 0) {
    logError("addEventListenerWithFixedPriority: priority 0 is kept for scene-graph listeners");
    return;
  }
  add(listener, nullptr, priority);
}

void EventDispatcher::detach(EventListener* listener) {
  listener->registered_ = false;
  listener->node_ = nullptr;  // the node may die before the listener
  // Otherwise a listener added again would still own fingers from its earlier registration.
  if (listener->type_ == EventListener::Type::TouchOneByOne)
    static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  listeners_.erase(it);
  detach(listener);
  // Last, since a dying listener's handlers may free nodes that call back into here.
  listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (node == nullptr) return;
  std::vector<Node*> targets{node};
  if (recursive) {
    // targets grows while it is walked, so the index reaches grandchildren and deeper nodes too.
    for (std::size_t i = 0; i < targets.size(); ++i)
      for (Node* child : targets[i]->getChildren()) targets.push_back(child);
  }
  std::vector<EventListener*> gone;
  auto bound = [&targets](EventListener* l) {
    return std::find(targets.begin(), targets.end(), l->node_) != targets.end();
  };
  // Collected before the erase, since remove_if leaves unspecified values past its new end.
  for (EventListener* l : listeners_)
    if (bound(l)) gone.push_back(l);
  if (gone.empty()) return;
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), bound), listeners_.end());
  // Every listener is detached before the first release, so code run by a release finds none of
  // them half removed.
  for (EventListener* l : gone) detach(l);
  for (EventListener* l : gone) l->release();
}

void EventDispatcher::removeAllEventListeners() {
  std::vector<EventListener*> gone;
  gone.swap(listeners_);
  for (EventListener* l : gone) detach(l);
  for (EventListener* l : gone) l->release();
}

void EventDispatcher::dropClaims(int id) {
  for (EventListener* l : listeners_) {
    if (l->type_ != EventListener::Type::TouchOneByOne) continue;
    auto& claims = static_cast<EventListenerTouchOneByOne*>(l)->claimed_;
    claims.erase(std::remove(claims.begin(), claims.end(), id), claims.end());
  }
}

// --- Order ---

bool EventDispatcher::isActive(const EventListener* l, unsigned long serial) {
  // A dispatch with serial 5 passes over a listener added while it runs, marked 5, and one added
  // in a nested dispatch, marked 6. The next dispatch from outside, 7, reaches both.
  if (!l->registered_ || !l->enabled_ || l->addedSerial_ >= serial) return false;
  // A fixed-priority listener has no node to wait for; a scene-graph one is silent while its node
  // is paused or not running.
  return l->node_ == nullptr || (l->node_->isRunning() && !l->node_->isPaused());
}

// Fixed listeners below 0 come first by rising priority, then scene-graph listeners from the last
// drawn node to the first, then fixed ones above 0. Priorities 1, -1, -5 and nodes at draw index 3
// and 8 give -5, -1, 8, 3, 1.
EventDispatcher::Snapshot EventDispatcher::ordered(EventListener::Type type) const {
  std::vector<EventListener*> negative, positive;
  std::vector<std::pair<std::size_t, EventListener*>> graph;  // (draw index, listener)
  // The draw index of each listener's node: a few nodes looked up in a walk of the whole tree.
  constexpr std::size_t kNotDrawn = static_cast<std::size_t>(-1);
  std::unordered_map<const Node*, std::size_t> drawIndex;
  for (EventListener* l : listeners_)
    if (l->type_ == type && l->node_ != nullptr) drawIndex.emplace(l->node_, kNotDrawn);
  if (!drawIndex.empty()) {
    std::size_t i = 0;
    for (Node* n : Director::getInstance()->nodesInDrawOrder()) {
      auto it = drawIndex.find(n);
      if (it != drawIndex.end() && it->second == kNotDrawn) it->second = i;
      ++i;
    }
  }
  for (EventListener* l : listeners_) {
    if (l->type_ != type) continue;
    if (l->node_ != nullptr) {
      auto it = drawIndex.find(l->node_);
      // A listener whose node is not in the draw order is left out.
      if (it->second != kNotDrawn) graph.emplace_back(it->second, l);
    } else {
      (l->fixedPriority_ < 0 ? negative : positive).push_back(l);
    }
  }
  // listeners_ is in order of adding, so stable sorts keep that order among equals.
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    return a->fixedPriority_ < b->fixedPriority_;
  };
  std::stable_sort(negative.begin(), negative.end(), byPriority);
  std::stable_sort(positive.begin(), positive.end(), byPriority);
  // What is drawn later lies on top, so it hears first.
  std::stable_sort(graph.begin(), graph.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });

  Snapshot out;
  out.reserve(negative.size() + graph.size() + positive.size());
  for (EventListener* l : negative) out.emplace_back(l);
  for (auto& entry : graph) out.emplace_back(entry.second);
  for (EventListener* l : positive) out.emplace_back(l);
  return out;
}

// --- Input queue ---

void EventDispatcher::queueTouch(EventTouch::Code code, int id, const Vec2& viewPoint) {
  // The point stays in view coordinates; trackTouch converts it at dispatch, under the view in
  // force by then.
  Queued q;
  q.kind = Queued::Kind::Touch;
  q.code = code;
  q.id = id;
  q.point = viewPoint;
  queue_.push_back(q);
}

void EventDispatcher::queueTouchBegan(int id, const Vec2& viewPoint) {
  queueTouch(EventTouch::Code::Began, id, viewPoint);
}

void EventDispatcher::queueTouchMoved(int id, const Vec2& viewPoint) {
  queueTouch(EventTouch::Code::Moved, id, viewPoint);
}

void EventDispatcher::queueTouchEnded(int id, const Vec2& viewPoint) {
  queueTouch(EventTouch::Code::Ended, id, viewPoint);
}

void EventDispatcher::queueTouchCancelled(int id, const Vec2& viewPoint) {
  queueTouch(EventTouch::Code::Cancelled, id, viewPoint);
}

void EventDispatcher::queueKey(KeyCode key, bool pressed) {
  Queued q;
  q.kind = Queued::Kind::Key;
  q.key = key;
  q.pressed = pressed;
  queue_.push_back(q);
}

void EventDispatcher::queueAcceleration(const Acceleration& a) {
  Queued q;
  q.kind = Queued::Kind::Acceleration;
  q.acc = a;
  queue_.push_back(q);
}

// Keeps one Touch per finger, so its start and previous points carry over from event to event.
// Null means the event is dropped: no memory for a new Touch, or a finger that is not down.
Touch* EventDispatcher::trackTouch(const Queued& q) {
  Vec2 design = Director::getInstance()->convertToGL(q.point);
  auto it = touches_.find(q.id);
  if (q.code == EventTouch::Code::Began) {
    if (it != touches_.end()) {
      log("touch %d began again while down; the old one is dropped", q.id);
      it->second->release();
      touches_.erase(it);
    }
    Touch* touch = Touch::create(q.id);
    if (touch == nullptr) return nullptr;
    // create() gives its reference to the autorelease pool, so the map needs one of its own.
    touch->retain();
    touch->setTouchInfo(design, q.point);
    touches_.emplace(q.id, touch);
    return touch;
  }
  if (it == touches_.end()) {
    log("touch %d is not down; its event is dropped", q.id);
    return nullptr;
  }
  it->second->setTouchInfo(design, q.point);
  return it->second;
}

void EventDispatcher::dispatchQueued() {
  std::vector<Queued> batch;
  // Input queued by a handler waits for the next call, and the batch stays unchanged under the
  // loop.
  batch.swap(queue_);
  std::size_t i = 0;
  while (i < batch.size()) {
    const Queued& q = batch[i];
    if (q.kind == Queued::Kind::Key) {
      EventKeyboard event(q.key, q.pressed);
      dispatchKeyEvent(&event);
      ++i;
      continue;
    }
    if (q.kind == Queued::Kind::Acceleration) {
      EventAcceleration event(q.acc);
      dispatchAccelerationEvent(&event);
      ++i;
      continue;
    }
    // A run of touches of one phase goes as one event, so all-at-once listeners see the set.
    EventTouch::Code code = q.code;
    std::vector<RefPtr<Touch>> held;
    std::vector<Touch*> touches;
    std::vector<int> ids;
    for (; i < batch.size(); ++i) {
      const Queued& t = batch[i];
      if (t.kind != Queued::Kind::Touch || t.code != code) break;
      // One finger has one Touch, so its second move would overwrite the first before any listener
      // saw it. Moves of fingers 1, 2, 1 go out as {1, 2} and {1}.
      if (std::find(ids.begin(), ids.end(), t.id) != ids.end()) break;
      ids.push_back(t.id);
      Touch* touch = trackTouch(t);
      if (touch == nullptr) continue;
      held.emplace_back(touch);
      touches.push_back(touch);
      if (code == EventTouch::Code::Ended || code == EventTouch::Code::Cancelled) {
        // The finger is up; `held` keeps its Touch for this dispatch.
        touches_.erase(t.id);
        touch->release();
      }
    }
    if (!touches.empty()) {
      EventTouch event(code, touches);
      dispatchTouchEvent(&event);
    }
  }
}

// --- Immediate dispatch ---

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
  // A disabled dispatcher drops the event; queued touches have been tracked before this, so
  // touches_ still follows the fingers.
  if (!enabled_ || event == nullptr || event->getTouches().empty()) return;
  const unsigned long serial = ++serial_;
  const EventTouch::Code code = event->getEventCode();
  const bool ending = code == EventTouch::Code::Ended || code == EventTouch::Code::Cancelled;
  Snapshot oneByOne = ordered(EventListener::Type::TouchOneByOne);
  Snapshot allAtOnce = ordered(EventListener::Type::TouchAllAtOnce);
  // Callers may pass touches held by no one else, and a handler may release them.
  std::vector<RefPtr<Touch>> held(event->getTouches().begin(), event->getTouches().end());

  // Of three fingers going down with one swallowed, the all-at-once listeners get the other two in
  // one call.
  std::vector<Touch*> unswallowed;
  for (Touch* touch : event->getTouches()) {
    if (touch == nullptr || event->isStopped()) continue;
    const int id = touch->getID();
    if (code == EventTouch::Code::Began) {
      // A claim left from a finger whose end never reached its listener must not carry over.
      dropClaims(id);
    }
    bool swallowed = false;
    for (auto& ref : oneByOne) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(ref.get());
      // Asked again before every call, since an earlier handler may have removed, disabled or
      // paused this one.
      if (!isActive(l, serial)) continue;
      // The handler may remove its own node, which must outlive the call.
      RefPtr<Node> node(l->node_);
      if (code == EventTouch::Code::Began) {
        if (!l->onTouchBegan) continue;
        // True claims the finger: among one-by-one listeners, later moves and the end of this id
        // reach just those that claimed it.
        bool claimed = l->onTouchBegan(touch, event);
        if (!claimed) {
          if (event->isStopped()) break;
          continue;
        }
        // A handler that removed its own listener has had its claims cleared, and none may be left
        // behind.
        if (l->registered_) l->claimed_.push_back(id);
      } else {
        auto& claims = l->claimed_;
        if (std::find(claims.begin(), claims.end(), id) == claims.end()) continue;
        if (ending) claims.erase(std::remove(claims.begin(), claims.end(), id), claims.end());
        const auto& handler = code == EventTouch::Code::Moved   ? l->onTouchMoved
                              : code == EventTouch::Code::Ended ? l->onTouchEnded
                                                                : l->onTouchCancelled;
        if (handler) handler(touch, event);
      }
      // Reached only by a listener that holds the finger; swallowing hides the touch from later
      // one-by-one listeners and from all-at-once ones.
      if (l->swallow_) {
        swallowed = true;
        break;
      }
      if (event->isStopped()) break;
    }
    if (!swallowed && !event->isStopped()) unswallowed.push_back(touch);
  }

  if (unswallowed.empty()) return;
  for (auto& ref : allAtOnce) {
    if (event->isStopped()) break;
    auto* l = static_cast<EventListenerTouchAllAtOnce*>(ref.get());
    if (!isActive(l, serial)) continue;
    RefPtr<Node> node(l->node_);
    const auto& handler = code == EventTouch::Code::Began   ? l->onTouchesBegan
                          : code == EventTouch::Code::Moved ? l->onTouchesMoved
                          : code == EventTouch::Code::Ended ? l->onTouchesEnded
                                                            : l->onTouchesCancelled;
    // The handler's list lacks swallowed touches, while the event still carries all of them.
    if (handler) handler(unswallowed, event);
  }
}

// Keys have no claims or swallowing: each active listener in order hears the key until one stops
// the event.
void EventDispatcher::dispatchKeyEvent(EventKeyboard* event) {
  if (!enabled_ || event == nullptr) return;
  const unsigned long serial = ++serial_;
  Snapshot listeners = ordered(EventListener::Type::Keyboard);
  for (auto& ref : listeners) {
    if (event->isStopped()) break;
    auto* l = static_cast<EventListenerKeyboard*>(ref.get());
    if (!isActive(l, serial)) continue;
    RefPtr<Node> node(l->node_);
    const auto& handler = event->isPressed() ? l->onKeyPressed : l->onKeyReleased;
    if (handler) handler(event->getKeyCode(), event);
  }
}

void EventDispatcher::dispatchAccelerationEvent(EventAcceleration* event) {
  if (!enabled_ || event == nullptr) return;
  const unsigned long serial = ++serial_;
  Snapshot listeners = ordered(EventListener::Type::Acceleration);
  for (auto& ref : listeners) {
    if (event->isStopped()) break;
    auto* l = static_cast<EventListenerAcceleration*>(ref.get());
    if (!isActive(l, serial)) continue;
    RefPtr<Node> node(l->node_);
    // A copy per listener, so one handler's edits do not reach the next.
    Acceleration reading = event->getAcceleration();
    if (l->onAcceleration) l->onAcceleration(&reading, event);
  }
}

}  // namespace engine
