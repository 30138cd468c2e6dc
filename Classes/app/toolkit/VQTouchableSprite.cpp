/*
 * Runs a drag as a small state machine fed by one touch listener: touchBegan sets dragging_ after
 * a hit test, touchMoved shifts the sprite by the finger's travel since lastTouchPoint_, and
 * touchEnded clears the flag for release and cancel alike. The hit test uses the sprite's own
 * space, the movement its parent's, because that is where the position is measured. At each stage
 * the delegate gets the plain callback first, then the one with the touch. setTouchEnabled leaves
 * the listener registered and works through a flag the handlers test; only entry and exit create
 * or drop the listener.
 */
#include "app/toolkit/VQTouchableSprite.h"

#include <algorithm>

#include "app/toolkit/QZUtilities.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace {

VQTouchableSprite* makeSprite(const char* file) {
  if (file == nullptr) {
    engine::logError("VQTouchableSprite: null picture name");
    return nullptr;
  }
  return engine::createAutoreleased<VQTouchableSprite>([file](VQTouchableSprite* sprite) {
    if (!sprite->initWithFile(file)) return false;
    sprite->initSprite();
    return true;
  });
}

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

VQTouchableSprite* VQTouchableSprite::spriteWithFileName(const char* file) { return makeSprite(file); }

VQTouchableSprite* VQTouchableSprite::create(const char* file) { return makeSprite(file); }

// The node's destructor removes the listener from the dispatcher; only our reference goes here.
VQTouchableSprite::~VQTouchableSprite() = default;

void VQTouchableSprite::initSprite() {
  // Clears the delegate too, so a later call on a sprite in use needs setDelegate again.
  delegate_ = nullptr;
  neededToolLevel_ = -1;
  lastTouchPoint_ = engine::Vec2();
  priority_ = 1;
  moveDelegateOnExit_ = true;
  customRect_ = engine::Rect();
  hasCustomRect_ = false;
  dragging_ = false;
  touchEnabled_ = true;
}

// --- Delegate and stored values ---

VQTouchableSpriteDelegate* VQTouchableSprite::getDelegate() { return delegate_; }
// The pointer is not retained, so a delegate that dies before the sprite must first be replaced
// with null, which every report tests for.
void VQTouchableSprite::setDelegate(VQTouchableSpriteDelegate* delegate) { delegate_ = delegate; }
int VQTouchableSprite::getNeedUsedToolLevel() { return neededToolLevel_; }
void VQTouchableSprite::setNeedUsedToolLevel(int level) { neededToolLevel_ = level; }
bool VQTouchableSprite::getMoveDelelgateOnExit() { return moveDelegateOnExit_; }
void VQTouchableSprite::setMoveDelelgateOnExit(bool on) { moveDelegateOnExit_ = on; }

// --- Touch ---

void VQTouchableSprite::setTouchEnabled(bool on) {
  if (on == touchEnabled_) return;
  touchEnabled_ = on;
  if (!on) dragging_ = false;
}

void VQTouchableSprite::setRect(const engine::Rect& rect) {
  // From here on the minimum size no longer applies; only initSprite brings back the computed box.
  customRect_ = rect;
  hasCustomRect_ = true;
}

engine::Rect VQTouchableSprite::getRect() {
  if (hasCustomRect_) return customRect_;
  const float minSide = shouldShowHighRetinaImages() ? 100.f : 50.f;
  const engine::Size& content = getContentSize();
  // Half of the added size goes on each side. A 30 x 80 picture with a minimum of 50 gives
  // Rect(-10, 0, 50, 80); with 100 it gives Rect(-35, -10, 100, 100).
  const float w = std::max(content.width, minSide);
  const float h = std::max(content.height, minSide);
  return engine::Rect(-(w - content.width) / 2, -(h - content.height) / 2, w, h);
}

bool VQTouchableSprite::shouldShowHighRetinaImages() { return QZUtilities::shouldShowHighRetinaImages(); }

bool VQTouchableSprite::isVisibleUpToRoot() const {
  // A hidden ancestor hides the sprite as well, so its own flag is not enough to let a finger grab
  // it.
  for (const engine::Node* n = this; n != nullptr; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

bool VQTouchableSprite::touchBegan(engine::Touch* touch) {
  if (!touchEnabled_ || !isVisibleUpToRoot()) return false;
  const engine::Vec2 own = QZUtilities::getPointInParentNode(touch, this);
  const engine::Vec2 inParent = QZUtilities::getPointInParentNode(touch, getParent());
  // Every finger that goes down decides anew: one outside ends a drag in progress, unreported.
  dragging_ = getRect().containsPoint(own);
  if (!dragging_) return false;
  if (delegate_ != nullptr) {
    delegate_->didStartMovingSprite(this);
    delegate_->didStartMovingSpriteWithTouch(this, touch);
  }
  lastTouchPoint_ = inParent;
  return true;
}

void VQTouchableSprite::touchMoved(engine::Touch* touch) {
  if (!touchEnabled_) return;
  const engine::Vec2 p = QZUtilities::getPointInParentNode(touch, getParent());
  // A finger claimed earlier can still send moves after another finger has ended the drag; they
  // are ignored.
  if (!dragging_) return;
  // By the delta, so the finger keeps the offset it had at pick-up.
  setPosition(getPosition() + (p - lastTouchPoint_));
  // With the sprite at (120, 90), a finger going from (100, 100) to (110, 105) puts it at (130,
  // 95); the next move is measured from (110, 105).
  lastTouchPoint_ = p;
  if (delegate_ != nullptr) {
    delegate_->didMoveSprite(this);
    delegate_->didMoveSpriteWithTouch(this, touch);
  }
}

void VQTouchableSprite::touchEnded(engine::Touch* touch) {
  if (!touchEnabled_ || !dragging_) return;
  // The drag is over before the delegate hears of it, so a further end event reports nothing.
  dragging_ = false;
  if (delegate_ != nullptr) {
    delegate_->didEndMovingSprite(this);
    delegate_->didEndMovingSpriteWithTouch(this, touch);
  }
}

// --- Stage ---

void VQTouchableSprite::onEnter() {
  engine::Sprite::onEnter();
  dropListener();
  auto* l = engine::EventListenerTouchOneByOne::create();
  if (l == nullptr) return;
  l->setSwallowTouches(true);
  // The dispatcher keeps this sprite alive while a handler runs and drops the listener when the
  // sprite dies, so capturing the raw pointer is safe.
  l->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return touchBegan(t); };
  l->onTouchMoved = [this](engine::Touch* t, engine::Event*) { touchMoved(t); };
  l->onTouchEnded = [this](engine::Touch* t, engine::Event*) { touchEnded(t); };
  l->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { touchEnded(t); };
  listener_ = l;
  dispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

void VQTouchableSprite::onExit() {
  engine::Sprite::onExit();
  dropListener();
}

void VQTouchableSprite::dropListener() {
  if (!listener_) return;
  engine::RefPtr<engine::EventListenerTouchOneByOne> l;
  // The swap empties listener_ before the dispatcher is called, while the local reference keeps
  // the listener alive until the function returns.
  l.swap(listener_);
  if (l->isRegistered()) dispatcher()->removeEventListener(l.get());
}
