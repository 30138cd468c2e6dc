// The pulsing shortcut button of the title and result scenes; a tap opens the shortcut prompt.
// The node owns its menu and item; it shrinks the item away when the shortcut is added, and it
// stops observing that notification when it dies. Its picture is centred on its position.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class QZAddShortcutSprite : public engine::Node {
 public:
  static QZAddShortcutSprite* create();
  ~QZAddShortcutSprite() override;

  bool init() override;
  // The button picture's size (the node itself has none).
  virtual const engine::Size& getContentSize() const;

  void openAddShortcutDiglog(engine::Ref* sender);
  void hideAddShortcutMenu(engine::Ref* sender);

 public:
  QZAddShortcutSprite() = default;  // use create()

 private:
  engine::MenuItemImage* button_ = nullptr;  // child of the menu child
};
