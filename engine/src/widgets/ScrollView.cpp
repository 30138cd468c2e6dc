/*
 * Shows a window onto a larger container node and scrolls by changing the container's position,
 * which is the content offset. Dragging, timed animation and the glide after a release all move it
 * through moveContainer, which tells the delegate. An accepted touch or a newly set offset first
 * stops a running animation or glide, so the two timers do not compete. Drags and glides may pass
 * the edges by an inset when bouncing is on, and relocateContainer then brings the content back.
 * Children and content size given to the view are passed on to the container.
 */
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Separate keys let the animation and glide timers be unscheduled independently.
constexpr const char* kAnimationKey = "ScrollView.offsetAnimation";
constexpr const char* kGlideKey = "ScrollView.glide";
constexpr std::size_t kMaxSamples = 32;
// Slack for time comparisons, so that rounding in summed or subtracted times does not tip a value
// over a limit.
constexpr double kTimeEpsilon = 1e-6;

// Keeps the view alive while the delegate runs game code that may remove it.
struct Hold {
  // Retain and release are tied to the scope. A copy would release twice, hence the deleted copy
  // operations.
  explicit Hold(Ref* r) : ref(r) { ref->retain(); }
  ~Hold() { ref->release(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  Ref* ref;
};

}  // namespace

// --- Factories ---

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  return createAutoreleased<ScrollView>(
      [&](ScrollView* v) { return v->initWithViewSize(viewSize, container); });
}

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

ScrollView::~ScrollView() {
  if (container_ != nullptr) container_->release();
}

bool ScrollView::init() { return initWithViewSize(Director::getInstance()->getWinSize(), nullptr); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
  if (!Layer::init()) return false;
  if (container == nullptr) {
    container = Layer::create();
    if (container == nullptr) return false;
  }
  // The base set-up above runs while container_ is still null, which is why setContentSize and
  // addChild have a path for that case.
  setViewSize(viewSize);
  setContainer(container);
  setTouchEnabled(true);
  // Menus inside a container at a negative z are asked after the view: a claim must not
  // swallow their taps. Owners that want a blocking view switch swallowing on.
  setSwallowsTouches(false);
  return true;
}

// --- View and container ---

void ScrollView::setViewSize(const Size& size) {
  viewSize_ = size;
  // As a node in its parent the view measures its window; getContentSize here is the container's.
  Node::setContentSize(size);
  updateInset();
}

void ScrollView::setContainer(Node* container) {
  if (container == nullptr) {
    logError("ScrollView::setContainer: null container refused");
    return;
  }
  if (container == container_) return;
  // Taken before the container leaves its former parent below, as that parent may hold the last
  // other reference.
  container->retain();
  Node* old = container_;
  container_ = nullptr;  // so that the removal below is not forwarded
  if (old != nullptr) {
    if (old->getParent() == this) Node::removeChild(old, true);
    old->release();
  }
  if (container->getParent() != nullptr) container->removeFromParentAndCleanup(false);
  // With the anchor at the lower left corner and not ignored, the container's position is that
  // corner, as the offset limits assume.
  container->setIgnoreAnchorPointForPosition(false);
  container->setAnchorPoint(Vec2(0, 0));
  container->setPosition(Vec2(0, 0));
  Node::addChild(container, container->getLocalZOrder(), container->getTag());
  container_ = container;
  updateInset();
}

void ScrollView::setContentSize(const Size& size) {
  if (container_ == nullptr) {
    Node::setContentSize(size);  // during the layer's own set-up
    return;
  }
  container_->setContentSize(size);
  updateInset();
}

// Reports the container's size, so code here that needs the window's own size uses viewSize_.
const Size& ScrollView::getContentSize() const {
  return container_ != nullptr ? container_->getContentSize() : Node::getContentSize();
}

Rect ScrollView::getViewRect() const {
  return getNodeToWorldTransform().apply(Rect(0, 0, viewSize_.width, viewSize_.height));
}

// --- Offset ---

Vec2 ScrollView::minContainerOffset() const {
  if (container_ == nullptr) return Vec2();
  const Size& s = container_->getContentSize();
  float w = s.width * container_->getScaleX(), h = s.height * container_->getScaleY();
  // The lowest offset puts the content's right and top edges on the window's. A 100x100 view over
  // 300x250 content gives (-200, -150). The y value has no cap at 0, so content only 40 high gives
  // 60.
  return Vec2(std::min(0.0f, viewSize_.width - w), viewSize_.height - h);
}

// Content larger than the view stops at 0. Content 40 high in a view of 100 gives 60 here as in
// the minimum, which pins short content to the top, while narrow content stays at the left.
Vec2 ScrollView::maxContainerOffset() const {
  if (container_ == nullptr) return Vec2();
  const Size& s = container_->getContentSize();
  float h = s.height * container_->getScaleY();
  return Vec2(0, std::max(0.0f, viewSize_.height - h));
}

void ScrollView::updateInset() {
  inset_ = Vec2(viewSize_.width * kInsetRatio, viewSize_.height * kInsetRatio);
}

// A marginScale of 0 holds the offset to the exact limits and 1 lets it pass them by the inset.
// With limits -200 and 0 and an inset of 20, an offset of 35 becomes 0 or 20.
Vec2 ScrollView::clampToBounds(const Vec2& offset, float marginScale) const {
  Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  Vec2 m = inset_ * marginScale;
  return Vec2(std::max(lo.x - m.x, std::min(hi.x + m.x, offset.x)),
              std::max(lo.y - m.y, std::min(hi.y + m.y, offset.y)));
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

// With bouncing on, the offset is taken as given, even beyond the limits; otherwise it is clamped.
// Both paths end any running animation or glide.
void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kAnimationDuration);
    return;
  }
  stopAnimation();
  stopGlide();
  moveContainer(bounceable_ ? offset : clampToBounds(offset, 0));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
  if (container_ == nullptr) return;
  Vec2 target = bounceable_ ? offset : clampToBounds(offset, 0);
  stopAnimation();
  stopGlide();
  if (seconds <= 0) {
    moveContainer(target);
    return;
  }
  // Starts from wherever the container is now, so replacing an animation halfway does not make it
  // jump.
  animFrom_ = getContentOffset();
  animTo_ = target;
  animElapsed_ = 0;
  animDuration_ = seconds;
  animating_ = true;
  schedule([this](float dt) { stepAnimation(dt); }, kAnimationKey);
}

void ScrollView::stopAnimation() {
  if (!animating_) return;
  animating_ = false;
  unschedule(kAnimationKey);
}

void ScrollView::stepAnimation(float dt) {
  if (!animating_) return;
  animElapsed_ += dt;
  // The slack lets a sum of frame times that falls just short of the duration still count as
  // finished.
  double t = animElapsed_ >= animDuration_ - kTimeEpsilon ? 1.0 : animElapsed_ / animDuration_;
  if (t >= 1.0) {
    // Stopped before the move, because the delegate called by the move may start a new animation,
    // which a later stop would cancel.
    stopAnimation();
    moveContainer(animTo_);  // the exact end value
    return;
  }
  // Fast at first, then slowing: at t = 0.5 the factor is 0.75, so a move from 0 to -200 has
  // reached -150.
  float f = static_cast<float>(1.0 - (1.0 - t) * (1.0 - t));  // ease-out
  moveContainer(animFrom_ + (animTo_ - animFrom_) * f);
}

// An unchanged position returns early, so the delegate hears only of real movement.
void ScrollView::moveContainer(const Vec2& offset) {
  if (container_ == nullptr || container_->getPosition() == offset) return;
  container_->setPosition(offset);
  if (delegate_ != nullptr) {
    Hold hold(this);
    delegate_->scrollViewDidScroll(this);
  }
}

// Brings the container within the exact limits even when bouncing is on. If it is already inside,
// no animation starts and the delegate is not called.
void ScrollView::relocateContainer(bool animated) {
  Vec2 now = getContentOffset();
  Vec2 inside = clampToBounds(now, 0);
  if (inside == now) return;
  if (animated)
    setContentOffsetInDuration(inside, kAnimationDuration);
  else
    setContentOffset(inside, false);
}

// --- Touches ---

bool ScrollView::isVisibleAlongAncestors() const {
  for (const Node* n = this; n != nullptr; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// Drops the movement across the scroll direction, for both drags and release speed.
Vec2 ScrollView::alongDirection(const Vec2& v) const {
  switch (direction_) {
    case Direction::Horizontal:
      return Vec2(v.x, 0);
    case Direction::Vertical:
      return Vec2(0, v.y);
    case Direction::Both:
      break;
  }
  return v;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  if (touch == nullptr || container_ == nullptr) return false;
  if (touchId_ == touch->getID()) return true;  // the same finger through another listener
  if (touchId_ != -1) return false;             // one finger at a time
  if (!isVisibleAlongAncestors()) return false;
  Vec2 local = convertToNodeSpace(touch->getLocation());
  if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local)) return false;
  // Reached only by an accepted touch, so one that is refused leaves a running animation or glide
  // alone.
  stopAnimation();
  stopGlide();
  touchId_ = touch->getID();
  lastTouch_ = touch->getLocation();
  dragging_ = true;
  touchMoved_ = false;
  samples_.clear();
  recordSample(lastTouch_);
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  if (touch == nullptr || touch->getID() != touchId_ || !dragging_) return;
  Vec2 at = touch->getLocation();
  // The finger's movement in this view's parent space is the container's movement in ours.
  Vec2 delta = alongDirection(convertToNodeSpace(at) - convertToNodeSpace(lastTouch_));
  // Updated, and the sample recorded, before the early return, so a move across the scroll
  // direction still counts for the next difference and for the release timing.
  lastTouch_ = at;
  recordSample(at);
  if (delta.x == 0 && delta.y == 0) return;
  Vec2 next = clampToBounds(getContentOffset() + delta, bounceable_ ? 1.0f : 0.0f);
  // Pushing against a limit that holds the container does not count as a scroll.
  if (next != getContentOffset()) touchMoved_ = true;
  moveContainer(next);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  if (touch == nullptr || touch->getID() != touchId_) return;
  endTouch(true);
}

// A cancelled touch never glides; the content only returns to its limits.
void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
  if (touch == nullptr || touch->getID() != touchId_) return;
  endTouch(false);
}

void ScrollView::endTouch(bool fling) {
  touchId_ = -1;
  dragging_ = false;
  // Has to be worked out before samples_ is cleared.
  const Vec2 v = fling ? releaseVelocity() : Vec2();
  samples_.clear();
  if (v.length() < kMinGlideSpeed) {
    relocateContainer(true);
    return;
  }
  glideVelocity_ = v;
  decelerating_ = true;
  schedule([this](float dt) { stepGlide(dt); }, kGlideKey);
}

// --- Fling ---

void ScrollView::recordSample(const Vec2& location) {
  const double now = Director::getInstance()->getTotalTime();
  // Stored in the view's own space, so the release speed is in the same units as the content
  // offset.
  const Vec2 at = convertToNodeSpace(location);
  // Several moves in one frame: the last place of the frame stands for it.
  if (!samples_.empty() && samples_.back().time == now) {
    samples_.back().at = at;
    return;
  }
  if (samples_.size() >= kMaxSamples) samples_.erase(samples_.begin());
  samples_.push_back({now, at});
}

// Average speed over the samples within kVelocityWindow of the newest one. If x goes from 10 to 40
// in 0.05 seconds inside that window, the result is 600 units per second. Fewer than two samples
// give zero.
Vec2 ScrollView::releaseVelocity() const {
  if (samples_.size() < 2) return Vec2();
  const double now = Director::getInstance()->getTotalTime();
  const Sample& newest = samples_.back();
  if (now - newest.time > kVelocityWindow + kTimeEpsilon) return Vec2();  // the finger rested
  std::size_t first = samples_.size() - 1;
  while (first > 0 && newest.time - samples_[first - 1].time <= kVelocityWindow + kTimeEpsilon) --first;
  const Sample& oldest = samples_[first];
  const double span = newest.time - oldest.time;
  // Guards the division below; written as a negation so that NaN is rejected as well.
  if (!(span > kTimeEpsilon)) return Vec2();
  const Vec2 v = alongDirection(newest.at - oldest.at) / static_cast<float>(span);
  return std::isfinite(v.x) && std::isfinite(v.y) ? v : Vec2();
}

void ScrollView::stopGlide() {
  if (!decelerating_) return;
  decelerating_ = false;
  glideVelocity_ = Vec2();
  unschedule(kGlideKey);
}

void ScrollView::stepGlide(float dt) {
  if (!decelerating_ || container_ == nullptr) return;
  if (!(dt > 0)) return;
  const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  const Vec2 now = getContentOffset();
  // Turns the share of speed kept after one second into a decay rate: a share of 0.5 would give
  // about 0.693. The constant has to lie between 0 and 1, because 1 gives a rate of 0, by which
  // the step below divides.
  const double k = -std::log(static_cast<double>(kDecelerationPerSecond));
  // Each axis on its own: exact integration of v' = -k v over the step.
  auto glide = [&](float position, float& v, float low, float high) {
    // Beyond a limit the decay rate is scaled by the edge factor, separately for each axis.
    const bool outside = position < low || position > high;
    const double rate = outside ? k * kEdgeDecelerationFactor : k;
    // The distance is the integral of the decaying speed, so at a constant rate two half steps end
    // where one full step does. With a speed of 100, a rate of 0.693 and one second, keep is 0.5
    // and the move about 72.
    const double keep = std::exp(-rate * dt);
    const double moved = v * (1 - keep) / rate;
    v = static_cast<float>(v * keep);
    return static_cast<float>(position + moved);
  };
  Vec2 next(glide(now.x, glideVelocity_.x, lo.x, hi.x), glide(now.y, glideVelocity_.y, lo.y, hi.y));
  const Vec2 kept = clampToBounds(next, bounceable_ ? 1.0f : 0.0f);
  // Held at the inset (or at the edge without bounce): that axis stops.
  if (kept.x != next.x) glideVelocity_.x = 0;
  if (kept.y != next.y) glideVelocity_.y = 0;
  // Measured after a held axis has been zeroed, so running into the inset can end the glide at
  // once.
  const bool slow = glideVelocity_.length() < kMinGlideSpeed;
  Hold hold(this);  // the delegate may remove the view
  moveContainer(kept);
  // The delegate may have stopped the glide during the move, for instance by setting an offset;
  // relocating then would override it.
  if (slow && decelerating_) {
    stopGlide();
    relocateContainer(true);
  }
}

// --- Tree ---

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
  // Until the container is set, and for the container itself, the child goes to the view.
  if (container_ != nullptr && child != container_) {
    container_->addChild(child, localZOrder, tag);
    return;
  }
  Layer::addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
  // Only the container's direct children are redirected; other nodes take the base class path.
  if (child != nullptr && container_ != nullptr && child != container_ && child->getParent() == container_) {
    container_->removeChild(child, cleanup);
    return;
  }
  Layer::removeChild(child, cleanup);
}

void ScrollView::cleanup() {
  animating_ = false;  // the scheduler drops the timers itself
  decelerating_ = false;
  glideVelocity_ = Vec2();
  samples_.clear();
  // Forgets the finger, as a stale id would make the view refuse new touches if it is used again.
  touchId_ = -1;
  dragging_ = false;
  Layer::cleanup();
}

// --- Drawing ---

void ScrollView::visit(const DrawContext& parent) {
  if (!isVisible()) return;
  if (!clipping_ || parent.renderer == nullptr) {
    Layer::visit(parent);
    return;
  }
  const AffineTransform own = parent.transform * getNodeToParentTransform();
  // The window rectangle under the view's full transform, so the clip follows its position and
  // scale.
  const Rect clip = own.apply(Rect(0, 0, viewSize_.width, viewSize_.height));
  // The callback names Layer::visit because calling this visit again would recurse.
  clipped_.visit(this, parent, own, clip, [this](const DrawContext& c) { Layer::visit(c); });
}

void ScrollView::draw(const DrawContext& context) { clipped_.draw(context.renderer); }

}  // namespace engine
