// Moves its target (usually a layer holding the world) so that the followed node stays at a hold
// point on screen, optionally keeping the screen inside world bounds given in the target's space.
// Retains the followed node; ends when the followed node stops running. Subclass it and override
// step() for other camera rules; the hold point, bounds and followed node are readable.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class Follow : public Action {
 public:
  // Hold point: the window centre. Empty bounds (zero size): no bounds.
  static Follow* create(Node* followed, const Rect& worldBounds = Rect());
  static Follow* create(Node* followed, const Rect& worldBounds, const Vec2& holdPoint);
  ~Follow() override;
  bool initWithTarget(Node* followed, const Rect& worldBounds, const Vec2& holdPoint);

  // --- Options ---
  // Place the target at once in the call that runs the action, not only at its first step.
  void setStepOnRun(bool on) { stepOnRun_ = on; }
  bool isStepOnRun() const { return stepOnRun_; }

  // --- Reading ---
  Node* getFollowedNode() const { return followed_; }
  const Vec2& getHoldPoint() const { return holdPoint_; }  // in window points
  void setHoldPoint(const Vec2& p) { holdPoint_ = p; }
  const Rect& getWorldBounds() const { return bounds_; }
  bool isBoundarySet() const { return boundarySet_; }
  // The range of the target's position that keeps the window (of the size at set-up) inside the
  // bounds: x in [left, right], y in [bottom, top]. A world narrower (or lower) than the window
  // gives one value, its centre. All 0 without bounds.
  float getLeftBoundary() const { return left_; }
  float getRightBoundary() const { return right_; }
  float getBottomBoundary() const { return bottom_; }
  float getTopBoundary() const { return top_; }
  // Bounds that leave the target no room on either axis (the world exactly covers the window).
  bool isBoundaryFullyCovered() const { return boundarySet_ && left_ == right_ && bottom_ == top_; }

  // --- Running ---
  void onAddedToTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  Follow* clone() const override;

 protected:
  // Where the target must be, in its parent's space, for the followed node to sit at the hold
  // point with the screen inside the bounds.
  Vec2 targetPositionFor(Node* target) const;

  Node* followed_ = nullptr;  // retained
  Rect bounds_;
  bool boundarySet_ = false;
  Vec2 holdPoint_;
  bool stepOnRun_ = false;
  float left_ = 0, right_ = 0, bottom_ = 0, top_ = 0;
};

}  // namespace engine
