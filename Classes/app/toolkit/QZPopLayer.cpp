/*
 * Puts a touch-claiming colour layer under a pop-up, optionally with a background picture, a title
 * bar, buttons and an icon. Every factory ends in initWithNodes, which sets the start values and
 * adds the children; only the path through init also registers the touch listener. The title bar
 * must exist before its buttons and icon, because they become its children. Touches, buttons and
 * closeView all close the layer by taking it out of its parent, and the override of that removal
 * takes the background sprite along.
 */
#include "app/toolkit/QZPopLayer.h"

#include "app/GameSizes.h"
#include "app/toolkit/QZUtilities.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

namespace QZUI {

namespace {

engine::Sprite* spriteFromFile(const char* file) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  if (sprite == nullptr) engine::logError("QZPopLayer: picture %s not found", file);
  return sprite;
}

// Reads pointers until the first null, so the caller's list must end with one; without it the loop
// would read past the arguments.
void collectUntilNull(std::vector<engine::Node*>& out, va_list list) {
  for (engine::Node* next = va_arg(list, engine::Node*); next != nullptr; next = va_arg(list, engine::Node*))
    out.push_back(next);
}

}  // namespace

QZPopLayer* QZPopLayer::create() { return engine::createAutoreleased<QZPopLayer>(); }

QZPopLayer* QZPopLayer::create(engine::Node* first, engine::Node* second, ...) {
  std::vector<engine::Node*> children;
  if (first != nullptr) {
    children.push_back(first);
    // A null second argument ends the list before va_start, so nothing behind it is read.
    if (second != nullptr) {
      children.push_back(second);
      va_list further;
      va_start(further, second);
      collectUntilNull(children, further);
      va_end(further);
    }
  }
  return engine::createAutoreleased<QZPopLayer>(
      [&children](QZPopLayer* l) { return l->initWithNodes(children); });
}

QZPopLayer* QZPopLayer::create(engine::Node* node) {
  return engine::createAutoreleased<QZPopLayer>(
      [node](QZPopLayer* l) { return l->initWithNodes(std::vector<engine::Node*>{node}); });
}

QZPopLayer* QZPopLayer::create(const char* backgroundFile, engine::Scene* scene,
                               const char* titleBackgroundFile, const char* leftNormal,
                               const char* leftSelected, const char* rightNormal, const char* rightSelected,
                               const char* iconFile) {
  // Autorelease comes last, so a layer whose init fails can be deleted directly without the pool
  // still holding it.
  QZPopLayer* layer = new (std::nothrow) QZPopLayer();
  if (layer == nullptr) return nullptr;
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  if (backgroundFile != nullptr) {
    engine::Sprite* background = spriteFromFile(backgroundFile);
    if (background != nullptr) {
      // Recorded before it gets a parent; removal of the layer finds the sprite through this
      // pointer, whichever branch below places it.
      layer->setBackgroundSprite(background);
      if (scene != nullptr) {
        scene->addChild(background);
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        background->setPosition(win.width / 2, win.height / 2);
        // In the scene the picture is centred on the window and scaled until it covers it; inside
        // the layer it stays unscaled at the centre of kSizeDevice.
        background->setScale(QZUtilities::calculateFillScaleTimes(kSizeDevice));
      } else {
        layer->addChild(background);
        background->setPosition(kSizeDevice.width / 2, kSizeDevice.height / 2);
      }
    }
  }
  // Buttons and icon are tried only when the title bar picture loaded, since they are positioned
  // by its size and added to it.
  if (titleBackgroundFile != nullptr && layer->setTitleBackground(titleBackgroundFile) != nullptr) {
    if (leftNormal != nullptr) layer->addTitleButton(leftNormal, leftSelected, true);
    if (rightNormal != nullptr) layer->addTitleButton(rightNormal, rightSelected, false);
    if (iconFile != nullptr) layer->setIcon(iconFile);
  }
  layer->autorelease();
  return layer;
}

bool QZPopLayer::init() {
  // Bound to the layer: it follows the drawing order and goes with the layer's clean-up.
  if (addTouchHandlerListener(true) == nullptr) return false;
  // Resets every stored field, so values set on the layer before init are lost.
  return initWithNodes({});
}

// Works on a copy of the list, so the caller's va_list is not advanced and the caller still has to
// end it. As with the variadic create, the list is left unread when the first child is null.
bool QZPopLayer::initWithChildren(engine::Node* first, va_list further) {
  std::vector<engine::Node*> children;
  if (first != nullptr) {
    children.push_back(first);
    va_list list;
    va_copy(list, further);
    collectUntilNull(children, list);
    va_end(list);
  }
  return initWithNodes(children);
}

bool QZPopLayer::initWithNodes(const std::vector<engine::Node*>& children) {
  if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
  const float w = kSizeDevice.width;
  const float h = kSizeDevice.height;
  isSelfDismiss_ = true;
  iconSprite_ = nullptr;
  titleBackgroundSprite_ = nullptr;
  backgroundSprite_ = nullptr;
  target_ = nullptr;
  onExitSelector_ = nullptr;
  onEnterSelector_ = nullptr;
  touchFrame_ = engine::Rect(0, h, w, h);
  unTouchFrame_ = engine::Rect(-w, -h, 0, 0);
  for (engine::Node* child : children) {
    // The single-node create wraps its argument unchecked, so a null node arrives here and gives a
    // layer without children.
    if (child == nullptr) break;
    addChild(child);
  }
  return true;
}

// Safe to call on a layer without a parent: the base call is skipped and only the background goes.
// The background may be a child of this layer or of the scene, so it is removed separately through
// its own parent.
void QZPopLayer::removeFromParentAndCleanup(bool cleanup) {
  // The parent may hold the last reference; the background sprite is still needed afterwards.
  engine::RefPtr<QZPopLayer> keep(this);
  if (getParent() != nullptr) engine::LayerColor::removeFromParentAndCleanup(cleanup);
  // Not retained: once out of the scene graph the sprite may die, so it is forgotten here.
  engine::Sprite* background = backgroundSprite_;
  // Forgotten before the removal, so a second call finds nothing left to remove.
  backgroundSprite_ = nullptr;
  if (background != nullptr && background->getParent() != nullptr)
    background->removeFromParentAndCleanup(true);
}

void QZPopLayer::onEnter() {
  engine::LayerColor::onEnter();
  // Needs both target and selector; either one alone does nothing. The target is a bare pointer,
  // so it must stay alive, or be set to null, for as long as the layer can enter or exit.
  if (target_ != nullptr && onEnterSelector_ != nullptr) (target_->*onEnterSelector_)(this);
}

void QZPopLayer::onExit() {
  engine::LayerColor::onExit();
  if (target_ != nullptr && onExitSelector_ != nullptr) (target_->*onExitSelector_)(this);
}

// Each node only knows its own flag, so a layer under a hidden parent still reports itself
// visible; the walk up to the root catches that.
bool QZPopLayer::isShownWithAncestors() const {
  for (const engine::Node* n = this; n != nullptr; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// A hidden layer declines the touch, which leaves it to whatever lies below.
bool QZPopLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  engine::log("QZPopLayer::onTouchBegan");
  if (!isShownWithAncestors()) return false;
  // Dismissing drops the parent's reference; stay alive until this handler has answered.
  engine::RefPtr<QZPopLayer> keep(this);
  if (isSelfDismiss_) removeFromParent();
  // True even after dismissal, so the tap that closes the layer does not also press something
  // under it.
  return true;
}

void QZPopLayer::onTouchMoved(engine::Touch*, engine::Event*) { engine::log("QZPopLayer::onTouchMoved"); }

void QZPopLayer::onTouchEnded(engine::Touch*, engine::Event*) { engine::log("QZPopLayer::onTouchEnded"); }

void QZPopLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

engine::Sprite* QZPopLayer::getBackgroundSprite() { return backgroundSprite_; }
// Only swaps the pointer: a sprite set earlier stays in its parent and no longer goes away with
// the layer.
void QZPopLayer::setBackgroundSprite(engine::Sprite* sprite) { backgroundSprite_ = sprite; }
engine::Rect QZPopLayer::getTouchFrame() { return touchFrame_; }
void QZPopLayer::setTouchFrame(engine::Rect rect) { touchFrame_ = rect; }
engine::Rect QZPopLayer::getUnTouchFrame() { return unTouchFrame_; }
void QZPopLayer::setUnTouchFrame(engine::Rect rect) { unTouchFrame_ = rect; }
bool QZPopLayer::getIsSelfDismiss() { return isSelfDismiss_; }
void QZPopLayer::setIsSelfDismiss(bool selfDismiss) { isSelfDismiss_ = selfDismiss; }
engine::Ref* QZPopLayer::getTarget() { return target_; }
void QZPopLayer::setTarget(engine::Ref* sender) { target_ = sender; }
engine::SEL_CallFuncN QZPopLayer::getOnExitSelector() { return onExitSelector_; }
void QZPopLayer::setOnExitSelector(engine::SEL_CallFuncN selector) { onExitSelector_ = selector; }
engine::SEL_CallFuncN QZPopLayer::getOnEnterSelector() { return onEnterSelector_; }
void QZPopLayer::setOnEnterSelector(engine::SEL_CallFuncN selector) { onEnterSelector_ = selector; }

// The node argument is ignored; it is this layer that closes.
void QZPopLayer::closeView(engine::Node*) { removeFromParent(); }

void QZPopLayer::goBackCallBack(engine::Ref*) { removeFromParent(); }

// Replaces the bar. The old one takes its children with it, icon and title buttons alike, and
// neither is put back here. It is removed before the new picture is loaded, so a missing file
// leaves no bar at all and returns null.
engine::Sprite* QZPopLayer::setTitleBackground(const char* file) {
  if (titleBackgroundSprite_ != nullptr) {
    titleBackgroundSprite_->removeFromParentAndCleanup(true);
    titleBackgroundSprite_ = nullptr;
    iconSprite_ = nullptr;  // went with the title bar
  }
  titleBackgroundSprite_ = spriteFromFile(file);
  if (titleBackgroundSprite_ == nullptr) return nullptr;
  // The anchor is the picture's top left corner, which pins the bar to the top left of the design
  // area whatever its height.
  titleBackgroundSprite_->setAnchorPoint(engine::Vec2(0, 1));
  titleBackgroundSprite_->setPosition(0, kSizeDevice.height);
  addChild(titleBackgroundSprite_);
  return titleBackgroundSprite_;
}

// Does nothing without a title bar. An icon already shown is removed first, so a missing file
// leaves the bar without one. The position is in the bar's own coordinates: a bar of 640 by 88
// puts the icon at (320, 44).
void QZPopLayer::setIcon(const char* file) {
  if (titleBackgroundSprite_ == nullptr) return;
  if (iconSprite_ != nullptr) {
    iconSprite_->removeFromParentAndCleanup(true);
    iconSprite_ = nullptr;
  }
  iconSprite_ = spriteFromFile(file);
  if (iconSprite_ == nullptr) return;
  const engine::Size bar = titleBackgroundSprite_->getContentSize();
  iconSprite_->setPosition(bar.width / 2, bar.height / 2);
  titleBackgroundSprite_->addChild(iconSprite_);
}

// Requires a title bar, as it reads the bar's size and adds the menu to it.
void QZPopLayer::addTitleButton(const char* normal, const char* selected, bool atLeft) {
  engine::MenuItemImage* item = engine::MenuItemImage::create(
      normal, selected != nullptr ? selected : "", this, engine::menuSelector(&QZPopLayer::goBackCallBack));
  if (item == nullptr) {
    engine::logError("QZPopLayer: title button picture %s not found", normal);
    return;
  }
  engine::Menu* menu = engine::Menu::createWithItem(item);
  if (menu == nullptr) return;
  const float itemWidth = item->getContentSize().width;
  const float barHeight = titleBackgroundSprite_->getContentSize().height;
  // Half the item's width keeps the button flush with the edge: with a design width of 640 and an
  // item 60 wide, the left one is centred at x 30 and the right one at 610. This counts on the bar
  // starting at x 0.
  menu->setPosition(atLeft ? itemWidth / 2 : kSizeDevice.width - itemWidth / 2, barHeight / 2);
  titleBackgroundSprite_->addChild(menu);
  // Once there is a button to close with, a tap elsewhere no longer dismisses the layer.
  setIsSelfDismiss(false);
}

}  // namespace QZUI
