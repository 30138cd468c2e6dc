// The more-apps button: a pulsing picture whose tap opens the Java side's more-apps wall.
// The node owns the button's menu as its child; the owner places it, adds it and may hide it
// (a hidden button takes no taps).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class QZMoreAppsSprite : public engine::Node {
 public:
  static QZMoreAppsSprite* create();
  bool init() override;  // always succeeds; a missing picture is logged and leaves no button

  // The button picture's size (zero without one); the node's own size stays zero.
  virtual engine::Size getContentSize();

  // The button's handler: click sound, then the more-apps wall.
  void toMore(engine::Ref* sender);
  // Scheduled-handler form: shows the button exactly while the Java side has more apps.
  void setMoreAppsMenu(float dt);

 public:
  QZMoreAppsSprite() = default;  // use create()

 private:
  engine::MenuItemImage* moreButton_ = nullptr;  // in a child menu
};
