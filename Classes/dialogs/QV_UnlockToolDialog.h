// Unlocks one treatment tool for gems: the unlock button pays, tells the delegate while the dialog
// is still shown, then closes; short gems close it and open the coins-not-enough dialog instead.
#pragma once

#include <string>

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class QV_ToolPurchaseDelegate;
class VQImageLabelSpriteFormated;

class QV_UnlockToolDialog : public engine::Layer {
 public:
  // An empty title picture shows "ui_untt.png". Null when its set-up fails.
  static QV_UnlockToolDialog* create(int price, const std::string& toolPicture, int tool,
                                     const std::string& titlePicture);
  using engine::Layer::init;
  virtual bool init(int price, const std::string& toolPicture, int tool, const std::string& titlePicture);

  void setToolPurchaseDelegate(QV_ToolPurchaseDelegate* delegate) { delegate_ = delegate; }
  void clickUnlock(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  engine::MenuItemImage* getUnlockButton() const { return unlock_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }
  VQImageLabelSpriteFormated* getPriceLabel() const { return priceLabel_; }

 public:
  QV_UnlockToolDialog() = default;  // use create()

 private:
  float scaleFactor_ = 1.0f;
  int price_ = 0;
  QV_ToolPurchaseDelegate* delegate_ = nullptr;  // not owned
  int tool_ = 0;
  engine::MenuItemImage* unlock_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
  VQImageLabelSpriteFormated* priceLabel_ = nullptr;  // on the panel
};
