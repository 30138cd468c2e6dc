/*
 * Confines a node's subtree to a rectangle. Without a command list, visit draws at once between
 * pushing and popping the clip; with one, it gathers the subtree's commands, queues a single
 * command for the owner in their place, and draw later replays them inside the clip.
 */
#include "engine/widgets/ClippedSubtree.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

void ClippedSubtree::visit(Node* owner, const DrawContext& parent, const AffineTransform& ownTransform,
                           const Rect& clip, const std::function<void(const DrawContext&)>& visitBase) {
  if (parent.commands == nullptr) {
    parent.renderer->pushClip(clip);
    visitBase(parent);
    parent.renderer->popClip();
    return;
  }
  std::vector<DrawCommand> gathered;
  DrawContext local = parent;
  local.commands = &gathered;
  visitBase(local);
  // The owner's own command is left out, since replaying it would enter the owner's draw again.
  gathered.erase(std::remove_if(gathered.begin(), gathered.end(),
                                [owner](const DrawCommand& c) { return c.node == owner; }),
                 gathered.end());
  std::stable_sort(gathered.begin(), gathered.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
  gathered_ = std::move(gathered);
  clip_ = clip;
  DrawContext own = parent;
  own.transform = ownTransform;
  parent.commands->push_back(DrawCommand{owner->getGlobalZOrder(), owner, own});
}

void ClippedSubtree::draw(Renderer* renderer) {
  if (gathered_.empty() || renderer == nullptr) return;
  std::vector<DrawCommand> draws;
  // Swapping empties gathered_, so each visit is replayed at most once.
  draws.swap(gathered_);
  renderer->pushClip(clip_);
  for (DrawCommand& c : draws) c.node->draw(c.context);
  renderer->popClip();
}

}  // namespace engine
