// The menu the scroll popup holds its buttons in. It retains its items (as children) like the
// engine's menu; leaving the stage keeps a held item pressed and its touch tracked, so a grid that
// is rebuilt or closed under the finger does not drop the press state on its own.
#pragma once

#include <vector>

#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

class QZMenu : public engine::Menu {
 public:
  // Autoreleased; null when the menu's set-up fails.
  static QZMenu* createWithArray(const std::vector<engine::MenuItem*>& items);

  void onEnter() override;
  // Only the node's own exit: the menu's release of a tracked touch is skipped on purpose.
  void onExit() override;

 public:
  QZMenu() = default;  // use createWithArray()
};
