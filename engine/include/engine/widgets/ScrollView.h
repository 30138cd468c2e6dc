// A layer that shows a window (the view size) onto a larger container and moves the container
// under the finger. The view retains its container (also its child); children added to the view
// go into the container. The delegate is not retained and is told, on the engine thread, after
// every change of the content offset (drags, set calls, each step of an animation).
//
// Rules:
// - The content offset is the container's position; the content size is the container's size
//   (times its scale for the bounds). Bounds: x in [min(0, viewW - w), 0] and y in
//   [viewH - h, max(0, viewH - h)], so content smaller than the view rests at the view's top left.
// - Touches: the layer's own one-by-one listener (not swallowing, see below) claims one finger at
//   a time, and
//   only a touch that begins inside the view rectangle while the view and all its ancestors are
//   visible. A moved touch shifts the content by the finger's movement along the allowed
//   direction; a bounceable view lets it go up to the inset (a fifth of the view size) past the
//   bounds, a view that does not bounce stops at the bounds. A cancelled touch moves the content
//   back into the bounds, animated.
// - Fling: when the finger is lifted, the content keeps the finger's speed (its movement along
//   the allowed direction over the last kVelocityWindow of moves; 0 when it rested that long
//   before lifting) and glides, slowing down: every second of glide keeps kDecelerationPerSecond
//   of the speed (v(t) = v0 * kDecelerationPerSecond^t, so the glide travels
//   v0 / -ln(kDecelerationPerSecond), about a third of a second's worth of the release speed),
//   integrated exactly each frame, until the speed falls below kMinGlideSpeed. Past an edge a
//   bouncing view slows kEdgeDecelerationFactor times faster, never beyond the inset, and once
//   stopped there springs back to the edge (the animated move above); a view that does not bounce
//   stops at the edge. A release slower than kMinGlideSpeed glides not at all: it only springs
//   back when past an edge. A new touch on the view stops the glide where it is (and is a tap
//   for the cells below like any other); so does any set call.
// - Animated offsets run over kAnimationDuration with an ease-out; a drag or a new set call
//   replaces a running animation.
// - Handlers may be reached from several listeners for one touch (a subclass adding its own):
//   a second began for the finger already held claims it again and changes nothing; moves are
//   measured from the last location handled, so a repeated move shifts nothing.
// - A container at a negative z draws before the view, so the view is asked before menus inside
//   the container: the view's listener therefore does not swallow by default, and a tap still
//   reaches a cell. setSwallowsTouches(true) makes the view block what lies below it.
// - Clipping: the children are clipped to the view rectangle (the axis-aligned box of it in
//   design space). While global z orders are in use the subtree's draws are gathered, sorted by
//   global z among themselves, and drawn under the clip at the view's own place in the frame.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/widgets/ClippedSubtree.h"
#include "engine/widgets/Layer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual void scrollViewDidScroll(ScrollView* view) = 0;
  virtual void scrollViewDidZoom(ScrollView* view) {}

 protected:
  ~ScrollViewDelegate() = default;  // never deleted through this interface
};

class ScrollView : public Layer {
 public:
  enum class Direction { Horizontal, Vertical, Both };
  static constexpr float kAnimationDuration = 0.15f;      // seconds, for animated offsets
  static constexpr float kInsetRatio = 0.2f;              // of the view size, for bouncing
  static constexpr float kDecelerationPerSecond = 0.05f;  // of the glide speed kept each second
  static constexpr float kEdgeDecelerationFactor = 8;     // how much faster past an edge
  static constexpr float kMinGlideSpeed = 30;             // points per second
  static constexpr float kVelocityWindow = 0.1f;          // seconds of moves the release speed spans

  // --- Factories ---
  // Null container: an empty window-sized layer. Autoreleased; null when set-up fails.
  static ScrollView* create(const Size& viewSize, Node* container = nullptr);
  static ScrollView* create();  // a window-sized view
  ~ScrollView() override;
  bool init() override;
  virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

  // --- View and container ---
  void setViewSize(const Size& size);
  const Size& getViewSize() const { return viewSize_; }
  // The old container leaves with clean-up (when it is still the view's child) and is released;
  // the new one is placed at (0, 0) with anchor (0, 0) and keeps its own z. Null is refused.
  void setContainer(Node* container);
  Node* getContainer() const { return container_; }
  // The container's size; setting it sizes the container.
  void setContentSize(const Size& size) override;
  const Size& getContentSize() const;
  // The view rectangle in design space.
  Rect getViewRect() const;

  // --- Offset ---
  void setContentOffset(const Vec2& offset, bool animated = false);
  void setContentOffsetInDuration(const Vec2& offset, float seconds);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  Vec2 getMinContainerOffset() const { return minContainerOffset(); }
  Vec2 getMaxContainerOffset() const { return maxContainerOffset(); }
  // Recomputes the inset from the view size (called by the size and container setters).
  void updateInset();
  // Animated move of the content back into the bounds when it is outside.
  void relocateContainer(bool animated);
  bool isAnimating() const { return animating_; }
  // The glide after a fling, and its speed now (points per second, design space).
  bool isDecelerating() const { return decelerating_; }
  Vec2 getGlideVelocity() const { return glideVelocity_; }

  // --- Behaviour ---
  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setBounceable(bool on) { bounceable_ = on; }
  bool isBounceable() const { return bounceable_; }
  void setClippingToBounds(bool on) { clipping_ = on; }
  bool isClippingToBounds() const { return clipping_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }  // not retained
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  // --- Touch state ---
  bool isDragging() const { return dragging_; }      // a claimed finger is down
  bool isTouchMoved() const { return touchMoved_; }  // it has moved the content; kept until the next began
  // Whether the view and every ancestor are visible.
  bool isVisibleAlongAncestors() const;

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

  // --- Tree: children go into the container ---
  using Layer::addChild;
  void addChild(Node* child, int localZOrder, int tag) override;
  void removeChild(Node* child, bool cleanup = true) override;

  // Clean-up also ends a running offset animation and forgets a held finger.
  void cleanup() override;

  void visit(const DrawContext& parent) override;
  // Draws the gathered subtree under the clip (only while global z orders are in use).
  void draw(const DrawContext& context) override;

 public:
  ScrollView() = default;  // use create()

 private:
  Vec2 clampToBounds(const Vec2& offset, float margin) const;
  Vec2 alongDirection(const Vec2& v) const;
  void moveContainer(const Vec2& offset);  // sets it now and tells the delegate on change
  void stopAnimation();
  void stepAnimation(float dt);
  void endTouch(bool fling);
  void recordSample(const Vec2& location);  // the finger, in this view's space, at the frame's time
  Vec2 releaseVelocity() const;
  void stopGlide();
  void stepGlide(float dt);

  Node* container_ = nullptr;               // retained; also a child while it is in the view
  ScrollViewDelegate* delegate_ = nullptr;  // not retained
  Size viewSize_;
  Direction direction_ = Direction::Both;
  bool bounceable_ = true;
  bool clipping_ = true;
  Vec2 inset_;  // how far a drag may pull past the bounds

  int touchId_ = -1;  // the claimed finger, or -1
  Vec2 lastTouch_;    // its last handled location, design space
  bool dragging_ = false;
  bool touchMoved_ = false;

  struct Sample {
    double time;
    Vec2 at;
  };
  std::vector<Sample> samples_;  // the claimed finger's recent locations, oldest first

  bool decelerating_ = false;
  Vec2 glideVelocity_;

  bool animating_ = false;
  Vec2 animFrom_, animTo_;
  double animElapsed_ = 0, animDuration_ = 0;
  ClippedSubtree clipped_;  // the clip around the subtree's draws
};

}  // namespace engine
