// The five fish of a soak vessel: each swims to and fro along its own line, facing the way it
// swims, with its two-picture tail beat. The fish are children of the vessel (the scene graph owns
// them); the two call-backs turn a fish when a leg ends.
#pragma once

#include <functional>

namespace engine {
class Node;
}  // namespace engine

class TreatmentFishTank {
 public:
  // `facesRight` is told of a fish at the end of a leg to the right (x scale 1 swims left),
  // `facesLeft` of one at the end of a leg to the left.
  static void fill(engine::Node* vessel, const std::function<void(engine::Node*)>& facesRight,
                   const std::function<void(engine::Node*)>& facesLeft);
};
