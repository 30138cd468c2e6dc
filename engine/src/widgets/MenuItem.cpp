/*
 * Implements pressable menu entries: a base item that calls a callable or a target's method, and
 * variants that show pictures, a text label or one of several sub-items. A menu drives them
 * through selected, unselected and activate; the first two change the look, and activate makes the
 * call if the item is enabled. The variants override these methods to bring their child nodes in
 * line with the enabled_ and selected_ state of the base. Each variant also copies the size of its
 * content to itself, because the menu tests touches against the item's size.
 */
#include "engine/widgets/MenuItem.h"

#include <cstdarg>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Label.h"

namespace engine {

// --- MenuItem ---

MenuItem* MenuItem::create() { return create(MenuCallback()); }

MenuItem* MenuItem::create(const MenuCallback& callback) {
  return createAutoreleased<MenuItem>([&callback](MenuItem* m) { return m->initWithCallback(callback); });
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
  return createAutoreleased<MenuItem>([&](MenuItem* m) { return m->initWithTarget(target, selector); });
}

bool MenuItem::init() { return initWithCallback(MenuCallback()); }

bool MenuItem::initWithCallback(const MenuCallback& callback) {
  // Menu's align methods place each child by its middle, which relies on this centre anchor.
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  setCallback(callback);
  return true;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
  if (!initWithCallback(MenuCallback())) return false;
  setTarget(target, selector);
  return true;
}

// Clears the target pair, just as setTarget clears the callable, so the call set last is the one
// that activate makes. Passing an empty callback leaves the item with nothing to call.
void MenuItem::setCallback(const MenuCallback& callback) {
  callback_ = callback;
  target_ = nullptr;
  selector_ = nullptr;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
  callback_ = nullptr;
  target_ = target;
  selector_ = selector;
}

void MenuItem::activate() {
  if (!enabled_) return;
  // The call may remove this item, its menu or the whole scene, or free the target's holder.
  RefPtr<Ref> self(this);
  // With no callable and an incomplete pair, activation does nothing, so an item without a handler
  // is valid.
  if (callback_) {
    MenuCallback callback = callback_;  // the call may replace the item's own copy
    callback(this);
  } else if (target_ != nullptr && selector_ != nullptr) {
    // Holds the target until its method returns, since that method may drop the last other
    // reference to it.
    RefPtr<Ref> target(target_);
    SEL_MenuHandler selector = selector_;
    (target.get()->*selector)(this);
  }
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
  return create(normal, selected, disabled, MenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
  return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
  return createAutoreleased<MenuItemSprite>(
      [&](MenuItemSprite* m) { return m->initWithNormalSprite(normal, selected, disabled, callback); });
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
  return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
  // Built with an empty callback first, then given the pair by setTarget. A null from a failed
  // setup is passed on to the caller.
  MenuItemSprite* item = create(normal, selected, disabled, MenuCallback());
  if (item) item->setTarget(target, selector);
  return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const MenuCallback& callback) {
  // The normal picture is required because it sets the item's size and is the fallback when the
  // picture for another state is absent.
  if (normal == nullptr) {
    logError("MenuItemSprite: no normal picture");
    return false;
  }
  if (!MenuItem::initWithCallback(callback)) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

// Swaps one of the three picture members, passed by reference. Null empties the slot. A picture
// that already has a parent is refused before anything changes, so the old one stays. This also
// means that one node cannot fill two slots: after the first it is already a child of this item.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
  if (image == slot) return;
  if (image != nullptr) {
    if (image->getParent() != nullptr) {
      logError("MenuItemSprite: the picture already has a parent");
      return;
    }
    // With the anchor at its lower-left corner, the picture covers the same area from 0,0 that the
    // item's content size describes.
    image->setAnchorPoint(Vec2(0, 0));
    addChild(image);
  }
  if (slot != nullptr) removeChild(slot, true);
  slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(normal_, image);
  // Only the normal picture sets the size, so the touch area stays the same when a larger or
  // smaller selected or disabled picture is shown.
  if (normal_) setContentSize(normal_->getContentSize());
  updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
  replaceImage(selectedImage_, image);
  updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
  replaceImage(disabled_, image);
  updateImagesVisibility();
}

// Shows exactly one of the pictures present and hides the rest. Disabled takes precedence over
// selected, and a missing picture falls back to the normal one: a disabled item without a disabled
// picture shows normal_, even while selected_ is set. It must run after each change to a picture,
// to enabled_ or to selected_.
void MenuItemSprite::updateImagesVisibility() {
  Node* shown = normal_;
  if (!enabled_ && disabled_ != nullptr)
    shown = disabled_;
  else if (enabled_ && selected_ && selectedImage_ != nullptr)
    shown = selectedImage_;
  for (Node* image : {normal_, selectedImage_, disabled_})
    if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
  // The base call has to come first, because updateImagesVisibility reads the flag that it sets.
  // The same order holds in unselected and setEnabled.
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

// --- MenuItemImage ---

namespace {

// An empty name means that no picture is wanted, so Sprite::create is not tried for it.
Node* spriteOrNull(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }

}  // namespace

MenuItemImage* MenuItemImage::create() {
  // Runs only the base item's setup, which needs no picture, whereas initWithFiles fails without a
  // normal one. The pictures can be supplied later through the setters.
  return createAutoreleased<MenuItemImage>([](MenuItemImage* m) { return m->MenuItem::init(); });
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected) {
  return create(normal, selected, std::string(), MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
  return create(normal, selected, disabled, MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const MenuCallback& callback) {
  return create(normal, selected, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const MenuCallback& callback) {
  return createAutoreleased<MenuItemImage>(
      [&](MenuItemImage* m) { return m->initWithFiles(normal, selected, disabled, callback); });
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Ref* target,
                                     SEL_MenuHandler selector) {
  return create(normal, selected, std::string(), target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler selector) {
  MenuItemImage* item = create(normal, selected, disabled, MenuCallback());
  if (item) item->setTarget(target, selector);
  return item;
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, const MenuCallback& callback) {
  Node* normalSprite = spriteOrNull(normal);
  // Checked before the other files are loaded. A missing selected or disabled picture is no
  // failure: it is passed on as null, and the normal picture stands in for it.
  if (normalSprite == nullptr) {
    logError("MenuItemImage: normal picture %s is missing", normal.c_str());
    return false;
  }
  return initWithNormalSprite(normalSprite, spriteOrNull(selected), spriteOrNull(disabled), callback);
}

void MenuItemImage::setNormalImageFile(const std::string& file) {
  // An empty name or a failed load keeps the present picture, so this cannot be used to clear one.
  // The setters for the other two states work the same way.
  if (Node* s = spriteOrNull(file)) setNormalImage(s);
}

void MenuItemImage::setSelectedImageFile(const std::string& file) {
  if (Node* s = spriteOrNull(file)) setSelectedImage(s);
}

void MenuItemImage::setDisabledImageFile(const std::string& file) {
  if (Node* s = spriteOrNull(file)) setDisabledImage(s);
}

// --- MenuItemLabel ---

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, MenuCallback()); }

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback) {
  return createAutoreleased<MenuItemLabel>(
      [&](MenuItemLabel* m) { return m->initWithLabel(label, callback); });
}

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
  MenuItemLabel* item = create(label, MenuCallback());
  if (item) item->setTarget(target, selector);
  return item;
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback) {
  if (label == nullptr) {
    logError("MenuItemLabel: no label");
    return false;
  }
  if (!MenuItem::initWithCallback(callback)) return false;
  setLabel(label);
  // setLabel reports nothing to its caller, so a label refused for having a parent is noticed by
  // its absence from label_.
  return label_ == label;
}

// Null removes the current label and leaves the item's size as it was. A label that already has a
// parent is refused with the old one still in place.
void MenuItemLabel::setLabel(Node* label) {
  if (label == label_) return;
  if (label != nullptr) {
    if (label->getParent() != nullptr) {
      logError("MenuItemLabel: the label already has a parent");
      return;
    }
    label->setAnchorPoint(Vec2(0, 0));
    addChild(label);
    // Must be read before the disabled colour goes on, or setEnabled(true) would have no original
    // colour to bring back.
    colorBackup_ = label->getColor();
    if (!enabled_) label->setColor(disabledColor_);
    setContentSize(label->getContentSize());
  }
  if (label_ != nullptr) removeChild(label_, true);
  label_ = label;
}

void MenuItemLabel::setString(const std::string& text) {
  // Has an effect only when the node is a Label; for another kind of node, or none, the text is
  // dropped and getString returns an empty string. The size is copied again because new text
  // changes the label's extent.
  if (auto* l = dynamic_cast<Label*>(label_)) {
    l->setString(text);
    setContentSize(l->getContentSize());
  }
}

std::string MenuItemLabel::getString() const {
  if (auto* l = dynamic_cast<Label*>(label_)) return l->getString();
  return std::string();
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
  disabledColor_ = color;
  // Recolours at once only while disabled. colorBackup_ is left alone, so enabling still restores
  // the label's own colour.
  if (!enabled_ && label_) label_->setColor(color);
}

void MenuItemLabel::selected() {
  if (!enabled_) return;
  // Recorded only on the first of repeated calls. From scale 1.5 the item goes to 1.5 *
  // kSelectedZoom; without the check a second call would take that zoomed value as the original,
  // and the item would grow with each call.
  if (!selected_) originalScale_ = getScaleX();
  MenuItem::selected();
  setScale(originalScale_ * kSelectedZoom);
}

void MenuItemLabel::unselected() {
  if (!enabled_) return;
  // Must run before the base call clears selected_. The check also keeps originalScale_ from being
  // applied when no press has recorded it.
  if (selected_) setScale(originalScale_);
  MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
  // This return protects colorBackup_: a second setEnabled(false) would otherwise save the
  // disabled colour as the original, and the label would keep it after being enabled.
  if (enabled == enabled_) return;
  if (label_) {
    if (!enabled) {
      colorBackup_ = label_->getColor();
      label_->setColor(disabledColor_);
    } else {
      label_->setColor(colorBackup_);
    }
  }
  MenuItem::setEnabled(enabled);
}

// --- MenuItemFont ---

namespace {
// A static inside a function is built on first use, so the name is ready even if other static
// initialisers ask for it.
std::string& defaultFontName() {
  static std::string name = "DejaVuSans";
  return name;
}
float gDefaultFontSize = 32;
}  // namespace

// This and setFontName change the defaults for items created later. Existing items keep the name
// and size that they copied in initWithString.
void MenuItemFont::setFontSize(float size) { gDefaultFontSize = size; }
float MenuItemFont::getFontSize() { return gDefaultFontSize; }
void MenuItemFont::setFontName(const std::string& name) { defaultFontName() = name; }
const std::string& MenuItemFont::getFontName() { return defaultFontName(); }

MenuItemFont* MenuItemFont::create(const std::string& text) { return create(text, MenuCallback()); }

MenuItemFont* MenuItemFont::create(const std::string& text, const MenuCallback& callback) {
  return createAutoreleased<MenuItemFont>([&](MenuItemFont* m) { return m->initWithString(text, callback); });
}

MenuItemFont* MenuItemFont::create(const std::string& text, Ref* target, SEL_MenuHandler selector) {
  MenuItemFont* item = create(text, MenuCallback());
  if (item) item->setTarget(target, selector);
  return item;
}

bool MenuItemFont::initWithString(const std::string& text, const MenuCallback& callback) {
  // Copied into the item so that setFontSizeObj and setFontNameObj can change one value and
  // reapply it together with the other.
  fontName_ = defaultFontName();
  fontSize_ = gDefaultFontSize;
  Label* label = Label::createWithSystemFont(text, fontName_, fontSize_);
  return label != nullptr && initWithLabel(label, callback);
}

void MenuItemFont::setFontSizeObj(float size) {
  fontSize_ = size;
  recreateLabel();
}

void MenuItemFont::setFontNameObj(const std::string& name) {
  fontName_ = name;
  recreateLabel();
}

// Keeps the same Label node and changes its font in place, so its text, its colour and its place
// in the tree survive. The item's size is then read again, since it depends on the font.
void MenuItemFont::recreateLabel() {
  auto* label = dynamic_cast<Label*>(label_);
  if (label == nullptr) return;
  label->setSystemFontName(fontName_);
  label->setSystemFontSize(fontSize_);
  setContentSize(label->getContentSize());
}

// --- MenuItemToggle ---

MenuItemToggle* MenuItemToggle::create() {
  return createWithCallback(MenuCallback(), std::vector<MenuItem*>());
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
  std::vector<MenuItem*> items;
  if (item) items.push_back(item);
  return createWithCallback(MenuCallback(), items);
}

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback,
                                                   const std::vector<MenuItem*>& items) {
  return createAutoreleased<MenuItemToggle>(
      [&](MenuItemToggle* m) { return m->initWithItems(items, callback); });
}

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback, MenuItem* item, ...) {
  std::vector<MenuItem*> items;
  va_list args;
  va_start(args, item);
  // The arguments must end with a null MenuItem*, which is the only thing that stops the loop. A
  // null first item gives a toggle with no sub-items.
  for (MenuItem* i = item; i != nullptr; i = va_arg(args, MenuItem*)) items.push_back(i);
  va_end(args);
  return createWithCallback(callback, items);
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* item, ...) {
  std::vector<MenuItem*> items;
  va_list args;
  va_start(args, item);
  for (MenuItem* i = item; i != nullptr; i = va_arg(args, MenuItem*)) items.push_back(i);
  va_end(args);
  MenuItemToggle* toggle = createWithCallback(MenuCallback(), items);
  if (toggle) toggle->setTarget(target, selector);
  return toggle;
}

MenuItemToggle::~MenuItemToggle() {
  // Gives back the reference that addSubItem took for each entry. An item listed twice was
  // retained twice, so the counts match.
  for (MenuItem* item : subItems_) item->release();
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, const MenuCallback& callback) {
  if (!MenuItem::initWithCallback(callback)) return false;
  for (MenuItem* item : items) addSubItem(item);
  if (!subItems_.empty()) setSelectedIndex(0);
  return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
  if (item == nullptr) return;
  // Only the shown sub-item is a child of the toggle, so the others would have no owner here
  // without this reference.
  item->retain();
  subItems_.push_back(item);
  // The first sub-item added is shown at once; later ones wait for setSelectedIndex or activate.
  if (shown_ == nullptr) setSelectedIndex(static_cast<unsigned>(subItems_.size() - 1));
}

// Puts the chosen sub-item in the tree in place of the shown one and takes over its size. An index
// past the end is logged and changes nothing, which also covers every index on an empty toggle.
void MenuItemToggle::setSelectedIndex(unsigned index) {
  if (index >= subItems_.size()) {
    logError("MenuItemToggle: index %u out of %zu items", index, subItems_.size());
    return;
  }
  selectedIndex_ = index;
  MenuItem* next = subItems_[index];
  if (next != shown_) {
    // No cleanup, because the sub-item is only hidden and may be shown again later.
    if (shown_) removeChild(shown_, false);
    // Detached from another parent first, so that addChild receives a node without one.
    if (next->getParent() != nullptr) next->removeFromParentAndCleanup(false);
    addChild(next);
    shown_ = next;
  }
  Size s = next->getContentSize();
  setContentSize(s);
  // Sub-items have a centre anchor, so the middle of the toggle makes them fill it exactly: a
  // sub-item of 80 by 30 goes to 40, 15 and covers 0,0 to 80,30.
  next->setPosition(Vec2(s.width / 2, s.height / 2));
}

MenuItem* MenuItemToggle::getSelectedItem() const { return shown_; }

void MenuItemToggle::activate() {
  if (!enabled_) return;
  // Moves on before the handler runs, so getSelectedItem already returns the new choice inside it.
  // The remainder wraps round: with three sub-items, index 2 goes to (2 + 1) % 3 = 0. The check
  // for an empty list avoids a remainder by zero.
  if (!subItems_.empty()) setSelectedIndex(static_cast<unsigned>((selectedIndex_ + 1) % subItems_.size()));
  // Calls the toggle's own handler; the handlers of the sub-items are not called.
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  // The toggle draws nothing for the press itself, so the shown sub-item is told to change its
  // look.
  if (shown_) shown_->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (shown_) shown_->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  // Hidden sub-items are included, so that one shown later matches the toggle's state.
  for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

}  // namespace engine
