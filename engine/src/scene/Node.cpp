/*
 * Implements the scene tree: nodes own their children by reference count, order them by z, enter
 * and exit with them, and hand transform, colour and opacity down to them. In a frame, visit
 * builds a context from the parent's and drawSubtree draws the negative-z children, the node, then
 * the rest. Setters only mark transforms or child order stale; the work waits until the result is
 * needed. Actions, timers and listeners live in the director's services, which drop a node's
 * entries in cleanup and again in its destructor. Lifecycle walks use retained snapshots because
 * callbacks may change the tree.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Counters.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {

// Breaks ties between siblings of equal local z: a higher number is drawn later. The counter is
// shared by all nodes, so numbers stay comparable whichever parent a child joins.
unsigned nextOrderOfArrival() {
  static unsigned counter = 0;
  return ++counter;
}

// Number of living nodes whose global z is not 0. While it is 0 the director draws straight from
// the tree walk instead of collecting and sorting commands.
long liveGlobalZNodes = 0;

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Children the walk asks memory for ahead of the one it visits: on a loaded host a miss outlasts
// the work on dozens of siblings.
constexpr std::size_t kPrefetchAhead = 64;

}  // namespace

Node::Node() { ++counters().liveNodes; }

Node::~Node() {
  // Children were retained by us; detach them without running exit (we are not running).
  for (Node* child : children_) {
    // The child may outlive this node through other references, so its link and inherited flags
    // are cleared before the release.
    child->parent_ = nullptr;
    child->parentCascade_ = 0;
    child->release();
  }
  children_.clear();
  childCount_ = 0;
  if (userObject_) userObject_->release();
  // Keeps the count balanced for a node that dies with a global z still set; otherwise the
  // director would go on sorting for nothing.
  if (globalZ_ != 0) --liveGlobalZNodes;
  // During the director's own teardown some of its services may already be gone.
  Director* director = Director::getInstance();
  if (ActionManager* actions = director->getActionManager()) actions->removeAllActionsFromTarget(this);
  if (Scheduler* scheduler = director->getScheduler()) scheduler->unscheduleAllForTarget(this);
  if (EventDispatcher* events = director->getEventDispatcher()) events->removeEventListenersForTarget(this);
  --counters().liveNodes;
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

// --- Tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (child == nullptr) {
    logError("addChild: null child");
    return;
  }
  if (child->parent_ != nullptr) {
    logError("addChild: the child already has a parent");
    return;
  }
  if (child == this) {
    logError("addChild: a node cannot be its own child");
    return;
  }
  child->tag_ = tag;
  insertChild(child, localZOrder);
  // Entering comes last, so entry code already sees its parent, tag and z order. Under a parent
  // that is not running, the child waits for the parent's own onEnter.
  if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
  child->retain();
  child->localZ_ = z;
  child->orderOfArrival_ = nextOrderOfArrival();
  child->parent_ = this;
  // A copy of the parent's cascade flags, which lets cascadeLook do without the parent node. It
  // has to match the parent's cascade_ for as long as the two are linked; setCascade refreshes it.
  child->parentCascade_ = cascade_;
  children_.push_back(child);
  // Mirrors children_.size() so that drawSubtree can recognise a leaf without touching the vector.
  // Code that changes the list must update it too.
  childCount_ = static_cast<std::uint32_t>(children_.size());
  childrenDirty_ = true;
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child == nullptr) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
  // Keep the child alive through its exit and clean-up, which may run game code.
  child->retain();
  // Exit and clean-up both run while the child is still linked, so its handlers can reach the
  // parent.
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // Exit handlers may have changed the list; find the child again.
  auto it = std::find(children_.begin(), children_.end(), child);
  // If a handler already removed the child, the nested call dropped the list's reference and there
  // is nothing to undo here. Otherwise that reference is released here, separately from the one
  // taken above.
  if (it != children_.end()) {
    children_.erase(it);
    childCount_ = static_cast<std::uint32_t>(children_.size());
    child->parent_ = nullptr;
    child->parentCascade_ = 0;
    child->release();
  }
  (void)index;
  // Gives up the temporary reference; the child may be destroyed here.
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* child = getChildByTag(tag);
  if (child) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  std::vector<Node*> snapshot = children_;
  for (Node* child : snapshot) child->retain();
  // Children that a handler has removed in the meantime are not found by removeChild and are
  // passed over. Children that handlers add during the loop are not in the snapshot and stay.
  for (Node* child : snapshot) removeChild(child, cleanup);
  for (Node* child : snapshot) child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  // The parent may hold the last reference, so this node can be gone when the call returns.
  if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  // Looks at direct children only and returns the first match in the current list order, which a
  // later sort can change when tags repeat.
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (child == nullptr || child->parent_ != this) return;
  child->localZ_ = localZOrder;
  // A fresh arrival number puts the child after siblings of the same z, even when its z does not
  // change. With A and B both at z 0 and arrivals 1 and 2, reordering A to 0 gives it 3, so it is
  // now drawn over B.
  child->orderOfArrival_ = nextOrderOfArrival();
  childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
  if (parent_) {
    // With a parent the change must go through it, because the parent's list is what has to be
    // sorted again.
    parent_->reorderChild(this, z);
  } else {
    localZ_ = z;
  }
}

void Node::setUserObject(Ref* object) {
  // Retaining the new object first keeps it alive when it is the one already set.
  if (object) object->retain();
  if (userObject_) userObject_->release();
  userObject_ = object;
}

void Node::sortChildrenIfNeeded() {
  if (!childrenDirty_) return;
  // Orders by z, then by arrival: (z 1, arrival 1), (z 0, arrival 3), (z 0, arrival 2) becomes
  // arrivals 2, 3, 1.
  auto before = [](const Node* a, const Node* b) {
    if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  };
  // Children mostly arrive in order: a look is cheaper than a sort and its buffer.
  if (!std::is_sorted(children_.begin(), children_.end(), before))
    std::stable_sort(children_.begin(), children_.end(), before);
  childrenDirty_ = false;
}

void Node::setGlobalZOrder(float z) {
  // The count moves only when z crosses between zero and non-zero: 0 to 5 adds one, 5 to -2
  // changes nothing, -2 to 0 takes one away.
  if ((globalZ_ != 0) != (z != 0)) liveGlobalZNodes += z != 0 ? 1 : -1;
  globalZ_ = z;
}

bool Node::anyGlobalZOrder() { return liveGlobalZNodes > 0; }

// Follows the same order as drawSubtree, negative-z children before the node and the rest after
// it, but does not test visible_, so hidden nodes are reported as well.
void Node::walkInDrawOrder(const std::function<void(Node*)>& fn) {
  sortChildrenIfNeeded();
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->walkInDrawOrder(fn);
  fn(this);
  for (; i < children_.size(); ++i) children_[i]->walkInDrawOrder(fn);
}

// --- Lifecycle ---

void Node::onEnter() {
  // Children enter first; the walk is over a snapshot because entry code may change the list.
  std::vector<Node*> snapshot = children_;
  // Entry code of one child may remove another; the extra references keep every pointer in the
  // snapshot valid until the walk ends.
  for (Node* child : snapshot) child->retain();
  for (Node* child : snapshot)
    if (child->parent_ == this && !child->running_) child->onEnter();
  for (Node* child : snapshot) child->release();
  resume();
  running_ = true;
}

void Node::onExit() {
  pause();
  // Cleared before the children exit, so a child that exit code adds to this node is not entered
  // by addChild.
  running_ = false;
  std::vector<Node*> snapshot = children_;
  for (Node* child : snapshot) child->retain();
  for (Node* child : snapshot)
    if (child->parent_ == this && child->running_) child->onExit();
  for (Node* child : snapshot) child->release();
}

void Node::cleanup() {
  Director* director = Director::getInstance();
  // Unlike the destructor, this uses the three services without null checks, so it must run while
  // the director still has them. It covers the whole subtree, whether or not the nodes are
  // running.
  director->getActionManager()->removeAllActionsFromTarget(this);
  director->getScheduler()->unscheduleAllForTarget(this);
  director->getEventDispatcher()->removeEventListenersForTarget(this);
  std::vector<Node*> snapshot = children_;
  for (Node* child : snapshot) child->retain();
  for (Node* child : snapshot) child->cleanup();
  for (Node* child : snapshot) child->release();
}

// Affects this node alone, not its children. Its timers and update stay registered; the scheduler
// asks the node each frame whether it is paused.
void Node::pause() { paused_ = true; }

void Node::resume() { paused_ = false; }

// --- Geometry ---

void Node::setAnchorPoint(const Vec2& anchor) {
  anchor_ = anchor;
  // The matrix is not rebuilt here, so several setters in a row cost one rebuild. A new setter for
  // a value used in updateNodeToParentTransform must set this flag too, or the old matrix stays in
  // use.
  transformDirty_ = true;
}
void Node::setContentSize(const Size& size) {
  contentSize_ = size;
  transformDirty_ = true;
}
void Node::setScale(float s) {
  scaleX_ = scaleY_ = s;
  transformDirty_ = true;
}
void Node::setScaleX(float s) {
  scaleX_ = s;
  transformDirty_ = true;
}
void Node::setScaleY(float s) {
  scaleY_ = s;
  transformDirty_ = true;
}
void Node::setRotation(float degrees) {
  rotation_ = degrees;
  transformDirty_ = true;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
  // An anchor of (0.5, 0.5) on a 100 by 40 node gives (50, 20).
  return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

void Node::updateNodeToParentTransform() const {
  // Scale and rotation turn about the anchor; position places the anchor (or, when the anchor is
  // ignored for placement, the bottom-left corner). Kept without the position, which the getter
  // adds.
  Vec2 ap = getAnchorPointInPoints();
  if (rotation_ == 0 && scaleX_ == 1 && scaleY_ == 1) {
    // What the general case gives for these figures, without its products.
    transform_ = ignoreAnchor_ ? AffineTransform::make(1, 0, 0, 1, 0, 0)
                               : AffineTransform::make(1, 0, 0, 1, -ap.x, -ap.y);
    transformDirty_ = false;
    return;
  }
  float c = 1, s = 0;
  if (rotation_ != 0) {
    const float radians = -rotation_ * kDegToRad;  // clockwise positive with y up
    c = std::cos(radians);
    s = std::sin(radians);
  }
  // The first pair is where the node's x axis lands, the second its y axis. At rotation 90 and
  // scale 1, c is about 0 and s is -1, so the x axis points down: a clockwise turn.
  AffineTransform t = AffineTransform::make(c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, 0, 0);
  const Vec2 pivot = ignoreAnchor_ ? ap : Vec2();
  // The offset is where scale and rotation carry the anchor; subtracting it moves the anchor back
  // to the pivot. With the anchor at (50, 20) and scale 2 the offset is (100, 40), so the
  // translation is (-100, -40), or (-50, -20) when the anchor is ignored for placement.
  Vec2 offset = t.applyVector(ap);
  t.tx = pivot.x - offset.x;
  t.ty = pivot.y - offset.y;
  transform_ = t;
  transformDirty_ = false;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor goes on the left, so a point passes through this node's transform first and the
  // root's last.
  for (const Node* p = parent_; p != nullptr; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

// Multiplies the whole ancestor chain and inverts it on every call; for many points, fetch the
// transform once and apply it to each.
Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
  // Measures from the anchor instead of the bottom-left corner: a world point lying on the anchor
  // comes out as (0, 0).
  return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
  return convertToWorldSpace(local + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
  // The box is in the parent's space and covers this node's content size only; children that reach
  // outside it do not count.
  return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- Look ---

void Node::setCascadeOpacityEnabled(bool on) { setCascade(kCascadeOpacity, on); }

void Node::setCascadeColorEnabled(bool on) { setCascade(kCascadeColor, on); }

void Node::setCascade(std::uint8_t flag, bool on) {
  cascade_ = static_cast<std::uint8_t>(on ? cascade_ | flag : cascade_ & ~flag);
  // Only direct children hold a copy of these flags; deeper nodes copy from their own parents.
  for (Node* child : children_) child->parentCascade_ = cascade_;
}

uint8_t Node::getDisplayedOpacity() const {
  // Multiplies up the tree until the first ancestor that does not cascade, and rounds once at the
  // end. Opacity 128 under a cascading parent of 128 gives 128 * 128 / 255 = 64.25, so 64.
  float value = opacity_;
  for (const Node* p = parent_; p != nullptr && p->isCascadeOpacityEnabled(); p = p->parent_)
    value = value * p->opacity_ / 255.0f;
  return static_cast<uint8_t>(std::lround(value));
}

Color3B Node::getDisplayedColor() const {
  float r = color_.r, g = color_.g, b = color_.b;
  for (const Node* p = parent_; p != nullptr && p->isCascadeColorEnabled(); p = p->parent_) {
    r = r * p->color_.r / 255.0f;
    g = g * p->color_.g / 255.0f;
    b = b * p->color_.b / 255.0f;
  }
  return Color3B(static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
                 static_cast<uint8_t>(std::lround(b)));
}

// --- Drawing ---

void Node::visit(const DrawContext& parent) {
  // Returning here hides the whole subtree, since children are reached only through drawSubtree.
  if (!visible_) return;
  DrawContext ctx;
  ctx.renderer = parent.renderer;
  ctx.commands = parent.commands;
  ctx.transform = transformUnder(parent);
  const Color4B look = lookUnder(parent);
  ctx.opacity = look.a;
  ctx.color = Color3B(look.r, look.g, look.b);
  drawSubtree(ctx);
}

// The parent's values in the context already include what it inherited, so one multiplication per
// level is enough. Opacity 200 under 128 gives 100 with the cascade flag set and stays 200 without
// it.
Color4B Node::cascadeLook(const DrawContext& parent) const {
  Color4B look(color_, opacity_);
  if (parentCascade_ & kCascadeOpacity)
    look.a = static_cast<uint8_t>(std::lround(opacity_ * parent.opacity / 255.0f));
  if (parentCascade_ & kCascadeColor) {
    look.r = static_cast<uint8_t>(std::lround(color_.r * parent.color.r / 255.0f));
    look.g = static_cast<uint8_t>(std::lround(color_.g * parent.color.g / 255.0f));
    look.b = static_cast<uint8_t>(std::lround(color_.b * parent.color.b / 255.0f));
  }
  return look;
}

namespace {
// The lines a leaf's walk and a sprite's draw read: the node's first and the sprite's own.
inline void prefetchNode(const Node* n) {
  // These are hints and do not change what is drawn. The byte offsets here and in prefetchChild
  // follow the object layout, so moving fields can make them fetch the wrong lines.
  const char* p = reinterpret_cast<const char*>(n);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 192);
}
}  // namespace

void Node::prefetchChild(std::size_t i) const {
  // Far ahead the lines every visit reads; nearer, once the first has arrived, the geometry line
  // of a child whose transform is to be rebuilt.
  constexpr std::size_t kAhead = kPrefetchAhead, kNear = kPrefetchAhead / 2;
  // The drawing loop has already asked for the first 64 children, so at child 0 this continues
  // with child 64 while the check below looks at child 32.
  if (i + kAhead < children_.size()) prefetchNode(children_[i + kAhead]);
  if (i + kNear < children_.size() && children_[i + kNear]->transformDirty_)
    __builtin_prefetch(reinterpret_cast<const char*>(children_[i + kNear]) + 64);
}

void Node::drawSubtree(const DrawContext& ctx) {
  if (childCount_ == 0) {
    drawSelf(ctx);
    return;
  }
  // Has to come before the split below, which stops at the first child whose z is not negative and
  // relies on sorted order.
  sortChildrenIfNeeded();
  // The walk waits on memory more than it computes, and one miss outlasts many siblings' work:
  // ask for the children well ahead.
  for (std::size_t k = 0; k < children_.size() && k < kPrefetchAhead; ++k) prefetchNode(children_[k]);
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
    prefetchChild(i);
    children_[i]->visit(ctx);
  }
  // Children at z -2 and -1 are behind this node by now; those at 0 and above are drawn over it.
  drawSelf(ctx);
  for (; i < children_.size(); ++i) {
    prefetchChild(i);
    children_[i]->visit(ctx);
  }
}

void Node::drawSelf(const DrawContext& ctx) {
  // With a command list, drawing is put off until the director has walked the tree and sorted by
  // global z. The command carries the context, because the one built in visit is gone by then.
  // Equal values keep their walk order, as the sort is stable.
  if (ctx.commands != nullptr)
    ctx.commands->push_back(DrawCommand{globalZ_, this, ctx});
  else
    draw(ctx);
}

// --- Actions ---

Action* Node::runAction(Action* action) {
  if (action == nullptr) {
    logError("runAction: null action");
    return nullptr;
  }
  Director::getInstance()->getActionManager()->addAction(action, this);
  return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

// The manager is given only the action, not this node, so the call is not limited to actions run
// here.
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) {
  Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
  return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- Scheduling ---

void Node::scheduleUpdate() { Director::getInstance()->getScheduler()->scheduleUpdate(this); }

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(SEL_SCHEDULE handler, float interval, unsigned repeat, float delay) {
  Director::getInstance()->getScheduler()->scheduleForNode(handler, this, interval, repeat, delay);
}

// A repeat of 0 means one run. With no delay either, it fires in the next frame that reaches this
// node's timers unpaused.
void Node::scheduleOnce(SEL_SCHEDULE handler, float delay) { schedule(handler, 0, 0, delay); }

void Node::unschedule(SEL_SCHEDULE handler) {
  Director::getInstance()->getScheduler()->unschedule(handler, this);
}

// Function objects cannot be compared, so the key is what identifies the timer when it is looked
// up, rescheduled or stopped.
void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
  Director::getInstance()->getScheduler()->scheduleForNode(std::move(fn), this, key, interval, repeat, delay);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
  schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
  Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(SEL_SCHEDULE handler) const {
  return Director::getInstance()->getScheduler()->isScheduled(handler, this);
}

bool Node::isScheduled(const std::string& key) const {
  return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

// Also ends the per-frame update, not just the timers.
void Node::unscheduleAllSelectors() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

}  // namespace engine
