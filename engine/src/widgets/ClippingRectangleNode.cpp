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

Rect ClippingRectangleNode::clipRectFor(const DrawContext& parent) const {
  return (parent.transform * getNodeToParentTransform())
      .apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void ClippingRectangleNode::visit(const DrawContext& parent) {
  if (!visible_) return;
  if (!clipping_ || parent.renderer == nullptr) {
    Node::visit(parent);
    return;
  }
  const Rect clip = clipRectFor(parent);
  if (parent.commands == nullptr) {
    parent.renderer->pushClip(clip);
    Node::visit(parent);
    parent.renderer->popClip();
    return;
  }
  // Sorted draws happen after the walk, when a clip pushed here would be gone: gather the
  // subtree and stand for all of it in the frame's list.
  std::vector<DrawCommand> gathered;
  DrawContext local = parent;
  local.commands = &gathered;
  Node::visit(local);
  gathered.erase(std::remove_if(gathered.begin(), gathered.end(),
                                [this](const DrawCommand& c) { return c.node == this; }),
                 gathered.end());
  std::stable_sort(gathered.begin(), gathered.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
  gathered_ = std::move(gathered);
  gatheredClip_ = clip;
  DrawContext own = parent;
  own.transform = parent.transform * getNodeToParentTransform();
  parent.commands->push_back(DrawCommand{globalZ_, this, own});
}

void ClippingRectangleNode::draw(const DrawContext& context) {
  if (gathered_.empty() || context.renderer == nullptr) return;
  std::vector<DrawCommand> draws;
  draws.swap(gathered_);
  context.renderer->pushClip(gatheredClip_);
  for (DrawCommand& c : draws) c.node->draw(c.context);
  context.renderer->popClip();
}

}  // namespace engine
