/*
 * Counts references and deletes an object at zero; autorelease leaves one reference to a pool
 * until drain.
 */
#include "engine/base/Ref.h"

#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++refCount_; }

void Ref::release() {
  ENGINE_ASSERT(refCount_ > 0, "release of a dead object");
  if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
  std::vector<Ref*> batch;
  // Objects autoreleased by destructors in the loop wait for the next drain.
  batch.swap(objects_);
  for (Ref* object : batch) object->release();
}

}  // namespace engine
