// One finger: its id and where it is, in design space and in view pixels. The dispatcher's input
// queue owns one per live finger (made at began, dropped after ended or cancelled); listeners
// that keep one past its end retain it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
 public:
  static Touch* create(int id);

  // --- Where ---
  int getID() const { return id_; }
  Vec2 getLocation() const { return location_; }          // design space
  Vec2 getPreviousLocation() const { return previous_; }  // design space, before the last move
  Vec2 getStartLocation() const { return start_; }        // design space, at began
  Vec2 getLocationInView() const { return inView_; }      // view pixels, y down
  Vec2 getDelta() const { return location_ - previous_; }

  // Sets the next location; the first call also fixes the start and previous location.
  void setTouchInfo(const Vec2& design, const Vec2& inView);

 private:
  Touch() = default;
  int id_ = 0;
  bool started_ = false;  // a location was set
  Vec2 location_, previous_, start_, inView_;
};

}  // namespace engine
