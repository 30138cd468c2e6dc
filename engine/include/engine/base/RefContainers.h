// Retaining containers for the game's "engine arrays" and dictionaries: a member stays alive
// while it is in the container, also after it has left the scene graph. Null members are refused.
// Engine thread only.
#pragma once

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Both containers keep raw pointers in a standard container and pair every stored slot with one
// retain, so a copy retains again and clearing or destroying gives the references back. Removal
// takes the pointer out of storage first and releases it afterwards, because a release can destroy
// the object and run code that comes back to the same container. Lookups that return a member lend
// the pointer without retaining it and give null when there is none.
template <class T>
class RefVector {
 public:
  RefVector() = default;
  RefVector(const RefVector& other) : items_(other.items_) { retainAll(); }
  // The references move along with the pointers, so no count changes; the source must end up empty
  // or its destructor would release them a second time.
  RefVector(RefVector&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
  // Taking the argument by value makes the copy or move before the swap. The old members leave
  // with the parameter and are released when it is destroyed, which also makes self-assignment
  // work.
  RefVector& operator=(RefVector other) noexcept {
    std::swap(items_, other.items_);
    return *this;
  }
  ~RefVector() { clear(); }

  // Duplicates are allowed and each slot holds its own reference: after eraseObject(a), [a, b, a]
  // becomes [b, a] and a is still retained once.
  void pushBack(T* item) {
    if (item == nullptr) return;
    item->retain();
    items_.push_back(item);
  }
  // An index equal to the size appends; a larger one is ignored and nothing is retained.
  void insert(std::size_t index, T* item) {
    if (item == nullptr || index > items_.size()) return;
    item->retain();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
  }
  // Removes the first occurrence; the member may die here if nothing else holds it.
  void eraseObject(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->release();
  }
  void erase(std::size_t index) {
    if (index >= items_.size()) return;
    T* item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    item->release();
  }
  void clear() {
    std::vector<T*> old;
    old.swap(items_);  // releasing may run code that looks at this container
    for (T* item : old) item->release();
  }

  T* at(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
  T* front() const { return items_.empty() ? nullptr : items_.front(); }
  T* back() const { return items_.empty() ? nullptr : items_.back(); }
  bool contains(const T* item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
  long indexOf(const T* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // Iterators point straight into the vector, so a loop body that adds or removes members
  // invalidates them; walk a copy in that case.
  typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T*>::const_iterator end() const { return items_.end(); }

 private:
  void retainAll() {
    for (T* item : items_) item->retain();
  }
  std::vector<T*> items_;
};

template <class K, class T>
class RefMap {
 public:
  RefMap() = default;
  RefMap(const RefMap& other) : items_(other.items_) {
    for (auto& kv : items_) kv.second->retain();
  }
  // No move constructor or move assignment exists, so assigning from a temporary copies too. The
  // old values are released when the local copy goes.
  RefMap& operator=(const RefMap& other) {
    RefMap copy(other);
    std::swap(items_, copy.items_);
    return *this;
  }
  ~RefMap() { clear(); }

  // Replaces what the key held before.
  void insert(const K& key, T* item) {
    if (item == nullptr) return;
    // Retaining before the old value is released matters when the key already holds this same
    // object: a count of 1 goes to 2 and back to 1, where the other order would destroy it.
    item->retain();
    auto it = items_.find(key);
    if (it != items_.end()) {
      T* old = it->second;
      it->second = item;
      old->release();
    } else {
      items_.emplace(key, item);
    }
  }
  T* at(const K& key) const {
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : it->second;
  }
  void erase(const K& key) {
    auto it = items_.find(key);
    if (it == items_.end()) return;
    T* item = it->second;
    items_.erase(it);
    item->release();
  }
  void clear() {
    std::map<K, T*> old;
    old.swap(items_);
    for (auto& kv : old) kv.second->release();
  }
  // Returns a separate list in the map's ascending key order, so a caller can erase entries while
  // walking it.
  std::vector<K> keys() const {
    std::vector<K> out;
    for (auto& kv : items_) out.push_back(kv.first);
    return out;
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

 private:
  std::map<K, T*> items_;
};

}  // namespace engine
