// Events handed to listeners.
#pragma once

#include <vector>

#include "engine/events/Touch.h"

namespace engine {

// Key codes. Back and escape share one code.
enum class KeyCode : int {
  None = 0,
  Back = 6,
  // Being equal to Back, it cannot be told apart from it in a comparison, and a switch with a case
  // for both does not compile.
  Escape = 6,
  Menu = 15,
  Enter = 35,
  Space = 59,
  LeftArrow = 26,
  RightArrow = 27,
  UpArrow = 28,
  DownArrow = 29,
  S = 142,
};

struct Acceleration {
  double x = 0, y = 0, z = 0;  // in g
  double timestamp = 0;        // seconds
};

// The type tag is fixed by the derived class's constructor, so code holding an Event can check
// getType() before casting down.
class Event {
 public:
  enum class Type { Touch, Keyboard, Acceleration };
  explicit Event(Type t) : type_(t) {}
  virtual ~Event() = default;
  Type getType() const { return type_; }
  // Only raises a flag for the delivering code to check; nothing here lowers it, so an event sent
  // again would still count as stopped.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }

 private:
  Type type_;
  bool stopped_ = false;
};

class EventTouch : public Event {
 public:
  enum class Code { Began, Moved, Ended, Cancelled };
  // Takes over the list but does not retain the touches in it, so they must outlive the event.
  EventTouch(Code c, std::vector<Touch*> touches)
      : Event(Type::Touch), code_(c), touches_(std::move(touches)) {}
  Code getEventCode() const { return code_; }
  const std::vector<Touch*>& getTouches() const { return touches_; }

 private:
  Code code_;
  std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
 public:
  EventKeyboard(KeyCode k, bool pressed) : Event(Type::Keyboard), key_(k), pressed_(pressed) {}
  KeyCode getKeyCode() const { return key_; }
  bool isPressed() const { return pressed_; }

 private:
  KeyCode key_;
  bool pressed_;
};

class EventAcceleration : public Event {
 public:
  // Keeps its own copy of the reading; the reference getAcceleration returns is valid only as long
  // as this event.
  explicit EventAcceleration(const Acceleration& a) : Event(Type::Acceleration), acc_(a) {}
  const Acceleration& getAcceleration() const { return acc_; }

 private:
  Acceleration acc_;
};

}  // namespace engine
