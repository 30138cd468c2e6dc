/*
 * Turns touches on a layer into presses on its child items, and lays those items out in a column
 * or a row. One touch is followed at a time: a touch that begins on an enabled, visible item
 * selects it, moving shifts the selection to whatever lies under the finger, and lifting activates
 * the item selected last. tracking_ marks a touch in progress, and selectedItem_ holds a reference
 * to the pressed item, or nothing while the finger is off the items.
 */
#include "engine/widgets/Menu.h"

#include <cstdarg>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Reads up to the first null, so callers must end the list with a null MenuItem*. A null first
// item gives an empty list without reading args.
std::vector<MenuItem*> collect(MenuItem* first, va_list args) {
  std::vector<MenuItem*> items;
  for (MenuItem* i = first; i != nullptr; i = va_arg(args, MenuItem*)) items.push_back(i);
  return items;
}

}  // namespace

Menu* Menu::create() { return createWithArray(std::vector<MenuItem*>()); }

Menu* Menu::create(MenuItem* item, ...) {
  va_list args;
  va_start(args, item);
  std::vector<MenuItem*> items = collect(item, args);
  va_end(args);
  return createWithArray(items);
}

Menu* Menu::menuWithItems(MenuItem* item, ...) {
  va_list args;
  va_start(args, item);
  std::vector<MenuItem*> items = collect(item, args);
  va_end(args);
  return createWithArray(items);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  return createAutoreleased<Menu>([&items](Menu* m) { return m->initWithArray(items); });
}

Menu* Menu::createWithItem(MenuItem* item) {
  std::vector<MenuItem*> items;
  if (item) items.push_back(item);
  return createWithArray(items);
}

bool Menu::init() { return initWithArray(std::vector<MenuItem*>()); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  Size win = Director::getInstance()->getWinSize();
  // Children are placed relative to the menu's origin, so with it mid-window the align methods,
  // which spread items around 0,0, centre them on the screen.
  setPosition(Vec2(win.width / 2, win.height / 2));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  for (MenuItem* item : items) addChild(item);
  setTouchEnabled(true);
  return true;
}

void Menu::setTouchMode(TouchMode mode) {
  // The mode is never changed here, because the press handling is built on the one-by-one
  // callbacks.
  if (mode != TouchMode::OneByOne) logError("Menu: touch mode other than one by one refused");
}

// --- Touch ---

MenuItem* Menu::getItemForTouch(Touch* touch) {
  if (touch == nullptr) return nullptr;
  sortChildrenIfNeeded();
  Vec2 world = touch->getLocation();
  // Goes from the last sorted child to the first, so that of two overlapping items the one drawn
  // on top gets the touch.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
    // Scaled to nothing (itself or an ancestor), an item covers no point at all.
    const AffineTransform toWorld = item->getNodeToWorldTransform();
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) continue;
    Vec2 local = item->convertToNodeSpace(world);
    const Size& s = item->getContentSize();
    // The test runs in the item's own unscaled space. For a 100 wide item at scale 2, a touch 150
    // from its left edge becomes 75 and hits.
    if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* event) {
  if (tracking_ || !enabled_ || !visible_) return false;
  for (Node* p = parent_; p != nullptr; p = p->getParent())
    if (!p->isVisible()) return false;
  MenuItem* item = getItemForTouch(touch);
  if (item == nullptr) return false;
  tracking_ = true;
  selectedItem_.reset(item);
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event* event) {
  if (!tracking_) return;
  MenuItem* current = getItemForTouch(touch);
  // Off the items, current is null but tracking_ stays set, so sliding back onto an item selects
  // it again.
  if (current == selectedItem_.get()) return;
  // The extra reference keeps the old item alive for unselected() after the member lets go of it.
  RefPtr<MenuItem> old = selectedItem_;
  selectedItem_.reset(current);
  if (old) old->unselected();
  if (current) current->selected();
}

void Menu::onTouchEnded(Touch* touch, Event* event) {
  if (!tracking_) return;
  tracking_ = false;
  // The activation may free this menu, the item or their holders; hold them all (a callable's
  // captured target is usually one of the holders) and touch no member afterwards.
  std::vector<RefPtr<Node>> holders;
  for (Node* n = this; n != nullptr; n = n->getParent()) holders.emplace_back(n);
  RefPtr<MenuItem> item;
  item.swap(selectedItem_);
  if (item) {
    // Must precede activate: a toggle has to unselect the sub-item that was pressed before
    // activate swaps in the next one, and a label ignores unselected() once its handler has
    // disabled it.
    item->unselected();
    item->activate();
  }
}

void Menu::onTouchCancelled(Touch* touch, Event* event) {
  if (!tracking_) return;
  tracking_ = false;
  RefPtr<MenuItem> item;
  item.swap(selectedItem_);
  if (item) item->unselected();
}

// --- Layout ---

void Menu::alignItemsVerticallyWithPadding(float padding) {
  sortChildrenIfNeeded();
  float height = -padding;
  for (Node* child : children_) height += child->getContentSize().height * child->getScaleY() + padding;
  // Heights 40 and 60 with padding 10 total 110, so y starts at 55; the centres land at 35 and
  // -25, and the column spans 55 to -55.
  float y = height / 2;
  for (Node* child : children_) {
    float h = child->getContentSize().height * child->getScaleY();
    child->setPosition(Vec2(0, y - h / 2));
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  sortChildrenIfNeeded();
  float width = -padding;
  for (Node* child : children_) width += child->getContentSize().width * child->getScaleX() + padding;
  // Widths 100 and 50 with padding 20 total 170, so x starts at -85 and the centres land at -35
  // and 60.
  float x = -width / 2;
  for (Node* child : children_) {
    float w = child->getContentSize().width * child->getScaleX();
    child->setPosition(Vec2(x + w / 2, 0));
    x += w + padding;
  }
}

// --- Tree ---

void Menu::removeChild(Node* child, bool cleanup) {
  // Forgets a pressed item that is being removed, so that lifting the finger does not activate it.
  if (child != nullptr && child == selectedItem_.get()) selectedItem_.reset();
  Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
  // A press left open here would keep tracking_ set, and onTouchBegan would then refuse touches
  // after the menu is entered again.
  if (tracking_) {
    tracking_ = false;
    RefPtr<MenuItem> item;
    item.swap(selectedItem_);
    if (item) item->unselected();
  }
  Layer::onExit();
}

}  // namespace engine
