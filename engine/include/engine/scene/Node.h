// The scene-graph node. A parent retains its children, kept sorted by local z (equal z keeps the
// order of adding). Actions, timers and listeners set up while the node is not running wait and
// start counting when it enters; removal with clean-up stops all of them for the whole subtree.
// Opacity and colour are the node's own and reach children only where cascading is on.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Node;
class Renderer;
class Touch;

// Handler of a timer: a member function of the target taking the elapsed time.
using SEL_SCHEDULE = void (Ref::*)(float);
template <class T>
SEL_SCHEDULE scheduleSelector(void (T::*handler)(float)) {
  return static_cast<SEL_SCHEDULE>(handler);
}

// What a node draws with: the renderer and the state inherited from the parents.
struct DrawCommand;
struct DrawContext {
  Renderer* renderer = nullptr;
  std::vector<DrawCommand>* commands = nullptr;  // set while global z orders are in use
  AffineTransform transform;                     // node space to design space
  uint8_t opacity = 255;                         // displayed opacity of this node
  Color3B color;                                 // displayed colour of this node
};

// A node's own draw, recorded to be sorted by global z against the whole frame.
struct DrawCommand {
  float globalZ;
  Node* node;
  DrawContext context;
};

// Aligned to a cache line so that the fields the walk reads share as few lines as they can. The
// price is memory: glibc gives an aligned 256-byte sprite a 384-byte block (256 unaligned).
class alignas(64) Node : public Ref {
 public:
  static Node* create();
  static Node* node() { return create(); }
  ~Node() override;

  virtual bool init();

  // --- Tree ---
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  virtual void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  const std::vector<Node*>& getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  void reorderChild(Node* child, int localZOrder);

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  void* getUserData() const { return userData_; }
  void setUserData(void* data) { userData_ = data; }
  Ref* getUserObject() const { return userObject_; }
  void setUserObject(Ref* object);  // retained

  int getLocalZOrder() const { return localZ_; }
  virtual void setLocalZOrder(int z);
  void setZOrder(int z) { setLocalZOrder(z); }
  int getZOrder() const { return localZ_; }
  float getGlobalZOrder() const { return globalZ_; }
  virtual void setGlobalZOrder(float z);
  // Whether any live node has a global z other than 0 (then frames sort their draws).
  static bool anyGlobalZOrder();

  // --- Lifecycle ---
  virtual void onEnter();  // children first, then this node resumes and is marked running
  virtual void onExit();   // this node pauses and is marked not running, then its children
  virtual void cleanup();  // stops actions, timers and listeners of this node and its subtree
  bool isRunning() const { return running_; }
  void pause();  // actions, timers and listeners wait, keeping elapsed times
  void resume();
  bool isPaused() const { return paused_; }

  // --- Geometry ---
  // The kept transform leaves the position out, so a move is a store alone.
  virtual void setPosition(const Vec2& p) { position_ = p; }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }
  virtual void setScale(float s);
  void setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
  }
  virtual void setScaleX(float s);
  virtual void setScaleY(float s);
  float getScale() const { return scaleX_; }  // x scale; equal to y unless set apart
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  virtual void setRotation(float degrees);  // clockwise positive
  float getRotation() const { return rotation_; }
  // Layers, scenes and menus place their bottom-left corner at the position.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  // Kept until a geometry setter other than the position changes it; the position is added here
  // (tx and ty are the position plus the kept offset, so moves never rebuild the rest).
  AffineTransform getNodeToParentTransform() const {
    if (transformDirty_) updateNodeToParentTransform();
    AffineTransform t = transform_;
    t.tx += position_.x;
    t.ty += position_.y;
    return t;
  }
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& world) const;
  Vec2 convertToWorldSpace(const Vec2& local) const;
  Vec2 convertToNodeSpaceAR(const Vec2& world) const;  // relative to the anchor point
  Vec2 convertToWorldSpaceAR(const Vec2& local) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Rect getBoundingBox() const;  // (0, 0, size) under the full transform, in the parent's space
  Rect boundingBox() const { return getBoundingBox(); }

  // --- Look ---
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const;  // with what cascades from the parents
  virtual void setColor(const Color3B& color) { color_ = color; }
  const Color3B& getColor() const { return color_; }
  Color3B getDisplayedColor() const;
  void setCascadeOpacityEnabled(bool on);
  bool isCascadeOpacityEnabled() const { return (cascade_ & kCascadeOpacity) != 0; }
  void setCascadeColorEnabled(bool on);
  bool isCascadeColorEnabled() const { return (cascade_ & kCascadeColor) != 0; }

  // --- Drawing ---
  // Visits children with z < 0, draws this node, then children with z >= 0. Hidden nodes are
  // skipped with their subtree.
  virtual void visit(const DrawContext& parent);
  // Draws this node alone in the given context (node space to design space).
  virtual void draw(const DrawContext& context) {}

  // --- Actions ---
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // --- Scheduling ---
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) {}
  // repeat: extra runs after the first, kRepeatForever for no end. Scheduling an already
  // scheduled handler only changes its interval.
  static constexpr unsigned kRepeatForever = ~0u;
  void schedule(SEL_SCHEDULE handler, float interval = 0, unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(SEL_SCHEDULE handler, float delay);
  void unschedule(SEL_SCHEDULE handler);
  template <class T>
  void schedule(void (T::*h)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
    schedule(scheduleSelector(h), interval, repeat, delay);
  }
  template <class T>
  void scheduleOnce(void (T::*h)(float), float delay) {
    scheduleOnce(scheduleSelector(h), delay);
  }
  template <class T>
  void unschedule(void (T::*h)(float)) {
    unschedule(scheduleSelector(h));
  }
  // Callables are keyed by name.
  void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(SEL_SCHEDULE handler) const;
  bool isScheduled(const std::string& key) const;
  void unscheduleAllSelectors();
  void unscheduleAllCallbacks() { unscheduleAllSelectors(); }

  // Walks the subtree in drawing order (children with z < 0, the node, the rest), hidden nodes
  // included.
  void walkInDrawOrder(const std::function<void(Node*)>& fn);

  // Order of arrival among siblings, for stable sorting by z.
  unsigned getOrderOfArrival() const { return orderOfArrival_; }

 public:
  Node();  // public for the two-phase factories; use create()

 protected:
  // Children sorted for drawing; called before walking them.
  void sortChildrenIfNeeded();
  void insertChild(Node* child, int z);
  void detachChild(Node* child, std::size_t index, bool cleanup);
  void drawSubtree(const DrawContext& context);  // what visit does once the context is known
  void drawSelf(const DrawContext& context);     // draws now, or records the draw for sorting
  void prefetchChild(std::size_t i) const;       // asks for what visiting the next children reads
  void updateNodeToParentTransform() const;
  // Node space to design space under the parent's context.
  AffineTransform transformUnder(const DrawContext& parent) const {
    return product(parent.transform, getNodeToParentTransform());
  }
  // parent * local, the cheaper way when local only moves (most nodes): same figures. The test
  // is on the bits, two integer compares; a negative zero just takes the full product.
  static AffineTransform product(const AffineTransform& parent, const AffineTransform& local) {
    static constexpr float kUnturned[4] = {1, 0, 0, 1};
    if (std::memcmp(&local, kUnturned, sizeof kUnturned) == 0) return parent.translated(local.tx, local.ty);
    return parent * local;
  }
  // The colour and opacity drawn with under the parent's context.
  Color4B lookUnder(const DrawContext& parent) const {
    return parentCascade_ != 0 ? cascadeLook(parent) : Color4B(color_, opacity_);
  }
  Color4B cascadeLook(const DrawContext& parent) const;
  void setCascade(std::uint8_t flag, bool on);

  // What each frame's walk and the position setter read fill the first cache line (the node is
  // aligned to one), so that a leaf's walk reads that line alone while nothing moves; a sprite's
  // draw reads one more, and a rebuild of the transform the second.
  static constexpr std::uint8_t kCascadeOpacity = 1, kCascadeColor = 2;
  mutable bool transformDirty_ = true;
  bool visible_ = true;
  bool childrenDirty_ = false;
  std::uint8_t parentCascade_ = 0;     // the parent's cascade_, kept so that the walk reads no parent
  mutable AffineTransform transform_;  // node to parent less the position, when not dirty
  Color3B color_;
  uint8_t opacity_ = 255;  // after the colour, in Color4B's order: the look is one load
  Vec2 position_;
  std::uint32_t childCount_ = 0;  // children_.size(), so that a leaf's walk never reads the vector
  int localZ_ = 0;
  std::uint8_t cascade_ = 0;  // what of this node's opacity and colour its children take
  bool ignoreAnchor_ = false;
  bool running_ = false;
  bool paused_ = true;

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  float globalZ_ = 0;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;

  int tag_ = -1;
  unsigned orderOfArrival_ = 0;
  std::string name_;
  void* userData_ = nullptr;
  Ref* userObject_ = nullptr;
};

}  // namespace engine
