// Menu items: nodes a Menu hit-tests and activates. An item calls back either a callable or a
// (target, member function) pair, with itself as sender; the target is not retained, but the item
// and the target are kept alive while the call runs. Items anchor at their centre and cascade
// opacity and colour to their pictures. The picture items own their pictures as children.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Label;

using SEL_MenuHandler = void (Ref::*)(Ref*);
template <class T>
SEL_MenuHandler menuSelector(void (T::*handler)(Ref*)) {
  return static_cast<SEL_MenuHandler>(handler);
}
using MenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
 public:
  static MenuItem* create();
  static MenuItem* create(const MenuCallback& callback);
  static MenuItem* create(Ref* target, SEL_MenuHandler selector);
  bool init() override;
  bool initWithCallback(const MenuCallback& callback);
  bool initWithTarget(Ref* target, SEL_MenuHandler selector);

  // --- State ---
  // Calls back when enabled; does nothing when disabled.
  virtual void activate();
  virtual void selected();
  virtual void unselected();
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }

  // --- Call-back: setting one form replaces the other ---
  void setCallback(const MenuCallback& callback);
  void setTarget(Ref* target, SEL_MenuHandler selector);

  // (0, 0, content size) under the item's transform, in the menu's space.
  Rect rect() const { return getBoundingBox(); }

 public:
  MenuItem() = default;  // use create()

 protected:
  bool enabled_ = true;
  bool selected_ = false;
  MenuCallback callback_;
  Ref* target_ = nullptr;  // not retained
  SEL_MenuHandler selector_ = nullptr;
};

// Shows one of three picture nodes: the selected one while selected, the disabled one while
// disabled, the normal one otherwise (and whenever the one wanted is missing). The item's size is
// the normal picture's; pictures anchor at their bottom-left.
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
  static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);
  static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                SEL_MenuHandler selector);
  // False without a normal picture.
  bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

  // --- Pictures (each replaces the previous one) ---
  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selectedImage_; }
  Node* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 public:
  MenuItemSprite() = default;  // use create()

 protected:
  void replaceImage(Node*& slot, Node* image);
  void updateImagesVisibility();

  Node* normal_ = nullptr;         // child
  Node* selectedImage_ = nullptr;  // child
  Node* disabled_ = nullptr;       // child
};

// A picture item from picture files. Null when the normal picture is missing; an empty or
// missing selected or disabled file leaves that picture out.
class MenuItemImage : public MenuItemSprite {
 public:
  static MenuItemImage* create();
  static MenuItemImage* create(const std::string& normal, const std::string& selected);
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const std::string& disabled);
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const MenuCallback& callback);
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const std::string& disabled, const MenuCallback& callback);
  static MenuItemImage* create(const std::string& normal, const std::string& selected, Ref* target,
                               SEL_MenuHandler selector);
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const std::string& disabled, Ref* target, SEL_MenuHandler selector);
  bool initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled,
                     const MenuCallback& callback);

  // Each loads a picture and replaces the one shown for that state.
  void setNormalImageFile(const std::string& file);
  void setSelectedImageFile(const std::string& file);
  void setDisabledImageFile(const std::string& file);

 public:
  MenuItemImage() = default;  // use create()
};

// Wraps a label node (any node; a Label's text can be changed through the item). While disabled
// the label shows the disabled colour; while selected it is drawn 1.2 times larger.
class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Node* label);
  static MenuItemLabel* create(Node* label, const MenuCallback& callback);
  static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler selector);
  bool initWithLabel(Node* label, const MenuCallback& callback);

  void setLabel(Node* label);
  Node* getLabel() const { return label_; }
  // Changes the text when the label is a Label; the item's size follows.
  void setString(const std::string& text);
  std::string getString() const;
  void setDisabledColor(const Color3B& color);
  const Color3B& getDisabledColor() const { return disabledColor_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

  static constexpr float kSelectedZoom = 1.2f;

 public:
  MenuItemLabel() = default;  // use create()

 protected:
  Node* label_ = nullptr;  // child
  Color3B disabledColor_{126, 126, 126};
  Color3B colorBackup_;  // the label's colour before it was disabled
  float originalScale_ = 1;
};

// A label item in the system font; the default name and size apply to items made afterwards.
class MenuItemFont : public MenuItemLabel {
 public:
  static MenuItemFont* create(const std::string& text);
  static MenuItemFont* create(const std::string& text, const MenuCallback& callback);
  static MenuItemFont* create(const std::string& text, Ref* target, SEL_MenuHandler selector);
  bool initWithString(const std::string& text, const MenuCallback& callback);

  static void setFontSize(float size);
  static float getFontSize();
  static void setFontName(const std::string& name);
  static const std::string& getFontName();

  // This item's own font.
  void setFontSizeObj(float size);
  float getFontSizeObj() const { return fontSize_; }
  void setFontNameObj(const std::string& name);
  const std::string& getFontNameObj() const { return fontName_; }

 public:
  MenuItemFont() = default;  // use create()

 private:
  void recreateLabel();

  std::string fontName_;
  float fontSize_ = 0;
};

// A list of items of which one shows; activation advances to the next (wrapping) and then calls
// back. The sub-items are retained; their own call-backs are not used.
class MenuItemToggle : public MenuItem {
 public:
  static MenuItemToggle* create();
  static MenuItemToggle* create(MenuItem* item);
  // Items up to a null.
  static MenuItemToggle* createWithCallback(const MenuCallback& callback, MenuItem* item, ...)
      __attribute__((sentinel));
  static MenuItemToggle* createWithCallback(const MenuCallback& callback,
                                            const std::vector<MenuItem*>& items);
  static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* item, ...)
      __attribute__((sentinel));
  ~MenuItemToggle() override;
  bool initWithItems(const std::vector<MenuItem*>& items, const MenuCallback& callback);

  void addSubItem(MenuItem* item);
  const std::vector<MenuItem*>& getSubItems() const { return subItems_; }
  // Shows the item at the index; out-of-range indices are refused and logged.
  void setSelectedIndex(unsigned index);
  unsigned getSelectedIndex() const { return selectedIndex_; }
  MenuItem* getSelectedItem() const;

  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 public:
  MenuItemToggle() = default;  // use create()

 private:
  std::vector<MenuItem*> subItems_;  // retained
  unsigned selectedIndex_ = 0;
  MenuItem* shown_ = nullptr;  // the child on show, one of subItems_
};

}  // namespace engine
