// The soak clock of a treatment: it slides in at the left edge, its hand turns through 720 degrees
// in 3 s while a body part soaks, and it slides out again. The clock is a child of the layer it is
// shown in (the scene graph owns it); this keeps a plain pointer while it is shown.
#pragma once

#include <functional>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class TreatmentSoakClock {
 public:
  static constexpr int kClockTag = 200;

  // Shows the clock in `layer` at height `y` and tells `atEnd` (with the clock's hand) when the hand
  // has turned. False, and nothing happens, while a clock is shown. Without its picture the soak
  // ends at once (logged): atEnd runs with null.
  bool show(engine::Node* layer, float y, const std::function<void(engine::Node*)>& atEnd);
  // Slides out left in 0.2 s, then `afterOut` with the clock; at once with null when none is shown.
  void slideOut(const std::function<void(engine::Node*)>& afterOut);
  // Takes the clock off once this frame's actions are over (its own sequence may still run).
  void remove();
  engine::Sprite* clock() const { return clock_; }

 private:
  engine::Sprite* clock_ = nullptr;
};
