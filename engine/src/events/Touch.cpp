/*
 * Keeps a finger's start, previous and current points in design coordinates, plus the latest view
 * point.
 */
#include "engine/events/Touch.h"

#include <new>

namespace engine {

Touch* Touch::create(int id) {
  Touch* touch = new (std::nothrow) Touch();
  if (touch == nullptr) return nullptr;
  touch->id_ = id;
  touch->autorelease();
  return touch;
}

void Touch::setTouchInfo(const Vec2& design, const Vec2& inView) {
  // The first call sets all three alike, so nothing appears to have moved.
  if (!started_) {
    started_ = true;
    start_ = design;
    previous_ = design;
  } else {
    previous_ = location_;
  }
  location_ = design;
  inView_ = inView;
}

}  // namespace engine
