/*
 * Clips itself and its children to its content rectangle: visit hands the traversal to clipped_
 * and draw replays what was gathered.
 */
#include "engine/widgets/ClippingRectangleNode.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

ClippingRectangleNode* ClippingRectangleNode::create() { return create(Size()); }

ClippingRectangleNode* ClippingRectangleNode::create(const Size& size) {
  return createAutoreleased<ClippingRectangleNode>([&](ClippingRectangleNode* n) {
    if (!n->init()) return false;
    n->setContentSize(size);
    return true;
  });
}

void ClippingRectangleNode::visit(const DrawContext& parent) {
  if (!visible_) return;
  // With clipping off, or no renderer to clip with, it behaves as a plain node.
  if (!clipping_ || parent.renderer == nullptr) {
    Node::visit(parent);
    return;
  }
  // The clip passes through the node's full transform, so it follows the node's position and
  // scale.
  const AffineTransform own = parent.transform * getNodeToParentTransform();
  clipped_.visit(this, parent, own, own.apply(Rect(0, 0, contentSize_.width, contentSize_.height)),
                 [this](const DrawContext& c) { Node::visit(c); });
}

void ClippingRectangleNode::draw(const DrawContext& context) { clipped_.draw(context.renderer); }

}  // namespace engine
