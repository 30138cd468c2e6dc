// Draws a node's subtree inside a clip rectangle, for the widgets that clip (clipping node,
// scroll view). Without global z orders the clip is pushed around the walk. With them, draws run
// after the walk, when a pushed clip would be gone: the subtree's draws are gathered, sorted by
// global z among themselves, and drawn under the clip when the owner's own draw comes up.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class ClippedSubtree {
 public:
  // `visitBase` runs the owner's plain visit (its base class's) with the context it is given;
  // `ownTransform` is the owner's node-to-design transform; `clip` is in design space.
  void visit(Node* owner, const DrawContext& parent, const AffineTransform& ownTransform, const Rect& clip,
             const std::function<void(const DrawContext&)>& visitBase);
  // Called from the owner's draw: draws what visit gathered this frame, then forgets it.
  void draw(Renderer* renderer);

 private:
  std::vector<DrawCommand> gathered_;  // the subtree's draws of this frame
  Rect clip_;                          // design space, for gathered_
};

}  // namespace engine
