// A picture menu item (normal, selected and disabled pictures, owned as children) that carries a
// lock flag for the scene that made it. Put it in a Menu; the press callback runs only while the
// item is enabled.
#pragma once

#include "engine/widgets/MenuItem.h"

class QZMenuLockItemImage : public engine::MenuItemImage {
 public:
  // Null (and logged) when the normal picture is missing; a null or missing selected or disabled
  // file leaves that picture out, and the normal one shows instead.
  static QZMenuLockItemImage* createLockItem(const char* normalFile, const char* selectedFile,
                                             const char* disabledFile, const engine::MenuCallback& callback);

  virtual void initSprite();  // unlocked

 public:
  QZMenuLockItemImage() = default;  // use createLockItem()

 protected:
  bool isLock_ = false;
};
