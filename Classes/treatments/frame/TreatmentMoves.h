// Moves and placements the treatment scenes share: a problem placed on a body picture from its
// top, the upper picture of a body picture, a target lifted off the body into the desk layer, the
// rub over a target, the jump of what a tool pulled off, the reach of a vessel over its drop point
// and the path of the prompt finger. Stateless; every node belongs to its parent.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class FiniteTimeAction;
class Node;
class Sprite;
}  // namespace engine

class ZOL_Element;

class TreatmentMoves {
 public:
  // A problem at (x, y) from the top of `body` (design values, scaled), at z with `tag` (-1: none);
  // null when its picture is missing (logged by the element).
  static ZOL_Element* placeFromTop(engine::Sprite* body, const std::string& picture, float x, float y, int z,
                                   int tag = -1);
  // The picture whose lower right corner lies on `body`'s upper right corner, under the body (z 0).
  static void addUpperPicture(engine::Sprite* body, const std::string& picture);
  // Takes `node` off its parent into `parent` at z, keeping its place on the screen.
  static void reparentKeepingPlace(engine::Node* node, engine::Node* parent, int z);
  // To `onTarget` in 0.1 s, then up half of `h`, down `h`, up `h`, down half of it, then `then`.
  static engine::FiniteTimeAction* rubOver(const engine::Vec2& onTarget, float h,
                                           engine::FiniteTimeAction* then);
  // `tool` grips `pulled` and pulls it up: `pulled` leaves the body for the tool's parent (just
  // above the tool, at its place on the screen), the tool goes to the grip point (7, 9 of
  // `pulled`, scaled) in 0.1 s and up half of `pulled`'s height in 0.2 s, then `then`.
  static void pullUp(engine::Node* tool, engine::Node* pulled, engine::FiniteTimeAction* then);
  // What a tool pulled off jumps down and aside, fades, tells `faded` and leaves the scene.
  static void jumpAway(engine::Node* pulled, const std::function<void(engine::Node*)>& faded);
  // Whether the tool stands within 1.5 marker widths of the marker on both axes.
  static bool withinReach(const engine::Node* marker, const engine::Node* tool);
  // The prompt finger's two ends (desk layer space) from `tool` to `dropInDesk`.
  static void fingerPath(const engine::Node* tool, const engine::Node* desk, const engine::Vec2& dropInDesk,
                         engine::Vec2* from, engine::Vec2* to);
};
