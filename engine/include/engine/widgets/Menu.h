// A menu: a window-sized layer holding menu items (it retains them as children) that tracks one
// touch at a time through its layer touch listener (one-by-one, swallowing). It claims a touch
// that begins on an enabled, visible item while it and all its ancestors are visible and it is
// enabled; the item under the finger is selected, moving onto another selects that one, release
// activates the item still selected (the item, the menu and the menu's ancestors are kept alive
// through the call, which may remove any of them or replace the scene), cancel unselects. Items are
// hit-tested against their own (0, 0, content size) in their node space, topmost first; an item
// scaled to nothing, by itself or an ancestor, is never hit. Opacity and colour
// cascade. A new menu sits at the window's centre (so items at (0, 0) show in the middle); children that are
// not items are drawn and aligned but never touched.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"

namespace engine {

class Menu : public Layer {
 public:
  static Menu* create();
  // Items up to a null.
  static Menu* create(MenuItem* item, ...) __attribute__((sentinel));
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  static Menu* createWithItem(MenuItem* item);
  static Menu* menuWithItems(MenuItem* item, ...) __attribute__((sentinel));
  bool init() override;
  bool initWithArray(const std::vector<MenuItem*>& items);

  // --- Touch ---
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Menus always track touches one by one; other modes are refused and logged.
  void setTouchMode(TouchMode mode) override;
  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  // The enabled, visible item under a touch, topmost first; null when none.
  MenuItem* getItemForTouch(Touch* touch);
  MenuItem* getSelectedItem() const { return selectedItem_.get(); }
  bool isTrackingTouch() const { return tracking_; }

  // --- Layout: items in a column or row, each measured by its size times its scale, the whole
  // centred on the menu's origin; padding between neighbours ---
  static constexpr float kDefaultPadding = 5;
  void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
  void alignItemsVerticallyWithPadding(float padding);
  void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
  void alignItemsHorizontallyWithPadding(float padding);

  // --- Tree ---
  // Removing the selected item drops the selection (its release then activates nothing).
  void removeChild(Node* child, bool cleanup = true) override;
  // A tracked touch is given up (the item unselected) when the menu leaves the stage.
  void onExit() override;

 public:
  Menu() = default;  // use create()

 private:
  bool enabled_ = true;
  bool tracking_ = false;
  RefPtr<MenuItem> selectedItem_;  // retained while tracked
};

}  // namespace engine
