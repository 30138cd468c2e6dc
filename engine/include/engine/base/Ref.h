// Reference counting for everything in the scene graph. A new object has one reference, owned by
// whoever made it; autorelease hands that reference to the pool, which the director drains at
// the end of every frame. Engine thread only.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  void release();
  Ref* autorelease();
  unsigned getReferenceCount() const { return refCount_; }

 protected:
  Ref() = default;

 private:
  unsigned refCount_ = 1;
};

// Objects handed over by autorelease, released on drain. Draining releases a snapshot so that
// objects autoreleased while draining wait for the next drain.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* object);
  void drain();
  std::size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Two-phase factory: allocate without throwing, run the set-up, autorelease; null when set-up fails.
// Without a set-up it runs the object's init().
template <class T, class Init>
T* createAutoreleased(Init&& init) {
  T* object = new (std::nothrow) T();
  if (object == nullptr) return nullptr;
  if (!std::forward<Init>(init)(object)) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

template <class T>
T* createAutoreleased() {
  return createAutoreleased<T>([](T* object) { return object->init(); });
}

// Retains what it points at; for C++ code that wants ownership without manual retain/release.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }  // NOLINT: implicit on purpose
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~RefPtr() {
    if (p_) p_->release();
  }
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
  void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

 private:
  T* p_ = nullptr;
};

}  // namespace engine
