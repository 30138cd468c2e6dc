/*
 * Calls the handlers registered for a name, on the posting thread, before postNotification
 * returns. Each post walks a snapshot of the observer list, so a handler may add or remove
 * observers, or destroy the center, while it runs. The removed flag carries a removal into
 * snapshots already taken, and posting_ counts nested posts so that destruction waits for the
 * outermost one. No lock guards this state.
 */
#include "engine/services/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"

namespace engine {
namespace {

// Returns the slot by reference so that creation and destruction can both reassign it.
NotificationCenter*& instancePointer() {
  static NotificationCenter* p = nullptr;
  return p;
}

}  // namespace

NotificationCenter* NotificationCenter::getInstance() {
  NotificationCenter*& p = instancePointer();
  if (p == nullptr) {
    p = new NotificationCenter();
    registerSessionService(&NotificationCenter::destroyInstance);
  }
  return p;
}

void NotificationCenter::destroyInstance() {
  NotificationCenter*& p = instancePointer();
  if (p == nullptr) return;
  // A handler further up the stack is still running inside this object, so deletion is left to the
  // end of postNotification. The slot is cleared either way, and the next getInstance builds a
  // fresh center with its own observers.
  if (p->posting_ > 0) {
    p->destroyWhenIdle_ = true;
  } else {
    delete p;
  }
  p = nullptr;
}

void NotificationCenter::add(std::shared_ptr<Observer> observer) {
  // Target and name alone decide what is a duplicate: a second registration that differs only in
  // handler or sender is dropped.
  if (hasObserver(observer->target, observer->name)) return;
  observers_.push_back(std::move(observer));
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO handler, const std::string& name,
                                     Ref* sender) {
  if (target == nullptr || handler == nullptr) {
    logError("notification \"%s\": observer without target or handler ignored", name.c_str());
    return;
  }
  add(std::make_shared<Observer>(Observer{target, handler, nullptr, name, sender}));
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> handler, const std::string& name,
                                     Ref* sender) {
  if (!handler) {
    logError("notification \"%s\": observer without handler ignored", name.c_str());
    return;
  }
  add(std::make_shared<Observer>(Observer{target, nullptr, std::move(handler), name, sender}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
  for (auto it = observers_.begin(); it != observers_.end(); ++it) {
    if ((*it)->target == target && (*it)->name == name) {
      (*it)->removed = true;
      // The erase invalidates the iterator, so the loop must end here; add lets in no second
      // match.
      observers_.erase(it);
      return;
    }
  }
}

int NotificationCenter::removeAllObservers(Ref* target) {
  int count = 0;
  for (const auto& o : observers_) {
    if (o->target == target) {
      o->removed = true;
      ++count;
    }
  }
  // Testing the flag is enough, because removeObserver takes its flagged entry out of the list at
  // once.
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const std::shared_ptr<Observer>& o) { return o->removed; }),
                   observers_.end());
  return count;
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
  return std::any_of(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
    return o->target == target && o->name == name;
  });
}

void NotificationCenter::postNotification(const std::string& name) { postNotification(name, nullptr); }

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
  appendToJournal(journal_, name);
  std::vector<std::shared_ptr<Observer>> snapshot;
  for (const auto& o : observers_) {
    // An observer without a sender hears posts for any object.
    if (o->name == name && (o->sender == nullptr || o->sender == object)) snapshot.push_back(o);
  }
  if (snapshot.empty()) return;
  ++posting_;
  for (const auto& o : snapshot) {
    if (o->removed) continue;
    // Holds the target through the call, in case its handler drops the last other reference.
    RefPtr<Ref> keepTarget(o->target);
    if (o->selector != nullptr) {
      (o->target->*(o->selector))(object);
    } else {
      o->function(object);  // the snapshot keeps it alive if the handler removes its observer
    }
  }
  --posting_;
  // Must stay the last statement, as no member may be touched afterwards. An inner post lowers
  // posting_ from 2 to 1 and deletes nothing; the outer one reaches 0.
  if (posting_ == 0 && destroyWhenIdle_) delete this;
}

}  // namespace engine
