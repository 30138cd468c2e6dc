// A node whose subtree is drawn only inside its content box (0, 0, width, height in its own
// space), taken through its full transform to the window. It retains nothing beyond its children.
//
// Rules:
// - The clip is axis-aligned in the window: under rotation or skew it is the box of the
//   transformed content box (as boundingBox is). A zero size clips everything away.
// - Clips nest: a clipping node inside another draws only where both boxes overlap.
// - The node draws nothing itself. While global z orders are in use its subtree's draws are
//   gathered, sorted by global z among themselves, and drawn under the clip at this node's own
//   global z place in the frame.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/widgets/ClippedSubtree.h"

namespace engine {

class ClippingRectangleNode : public Node {
 public:
  static ClippingRectangleNode* create();  // size (0, 0)
  static ClippingRectangleNode* create(const Size& size);

  // --- Clipping ---
  // Off: the subtree draws as under a plain node.
  void setClippingEnabled(bool on) { clipping_ = on; }
  bool isClippingEnabled() const { return clipping_; }

  // --- Drawing ---
  void visit(const DrawContext& parent) override;
  // Draws the gathered subtree under the clip (only when global z orders are in use).
  void draw(const DrawContext& context) override;

 public:
  ClippingRectangleNode() = default;  // for the two-phase factory; use create()

 private:
  bool clipping_ = true;
  ClippedSubtree clipped_;  // the clip around the subtree's draws
};

}  // namespace engine
