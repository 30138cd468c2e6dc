// Named notifications between game objects. Observers are (target, handler, name, sender
// filter); neither target nor sender is retained, so a target removes itself before it dies.
// A post calls, synchronously and in registration order, the observers of that name whose filter
// is null or the posted object, retaining each target around its call and keeping the centre
// alive for the whole post. The object is not retained (a dying object may post about itself).
// Observers removed during a post and not yet called are skipped; ones added during a post wait
// for the next. Engine thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Journal.h"
#include "engine/base/Ref.h"

namespace engine {

using SEL_CallFuncO = void (Ref::*)(Ref*);
template <class T>
SEL_CallFuncO callfuncOSelector(void (T::*handler)(Ref*)) {
  return static_cast<SEL_CallFuncO>(handler);
}

class NotificationCenter {
 public:
  static NotificationCenter* getInstance();
  // Safe during a post: the centre goes once the post returns; getInstance then makes a new one.
  static void destroyInstance();

  // Observers: one per (target, name); adding it again keeps the first. A member handler needs a
  // target; a function handler may have a null one (it is still the key for removal).
  void addObserver(Ref* target, SEL_CallFuncO handler, const std::string& name, Ref* sender = nullptr);
  // `this` of a derived class with a handler declared in a base works too.
  template <class T, class U>
  void addObserver(T* target, void (U::*handler)(Ref*), const std::string& name, Ref* sender = nullptr) {
    static_assert(std::is_base_of<U, T>::value, "the handler must belong to the target's class");
    addObserver(static_cast<Ref*>(target), callfuncOSelector(handler), name, sender);
  }
  void addObserver(Ref* target, std::function<void(Ref*)> handler, const std::string& name,
                   Ref* sender = nullptr);
  void removeObserver(Ref* target, const std::string& name);
  int removeAllObservers(Ref* target);  // how many were removed
  bool hasObserver(Ref* target, const std::string& name) const;
  std::size_t observerCount() const { return observers_.size(); }

  // Posting.
  void postNotification(const std::string& name);
  void postNotification(const std::string& name, Ref* object);

  // Every posted name, in order, observed or not: a window of the latest (see engine/base/Journal.h).
  const std::vector<std::string>& postedNames() const { return journal_; }
  void clearJournal() { journal_.clear(); }

 private:
  struct Observer {
    Ref* target;
    SEL_CallFuncO selector;
    std::function<void(Ref*)> function;
    std::string name;
    Ref* sender;
    bool removed = false;  // seen by posts holding a snapshot
  };

  NotificationCenter() = default;
  void add(std::shared_ptr<Observer> observer);

  std::vector<std::shared_ptr<Observer>> observers_;  // registration order
  std::vector<std::string> journal_;
  int posting_ = 0;               // depth of nested posts
  bool destroyWhenIdle_ = false;  // destroyInstance came during a post
};

}  // namespace engine
