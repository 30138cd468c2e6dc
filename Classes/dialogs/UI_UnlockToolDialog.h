// Unlocks one tool for gems, read when the button is pressed: short, the coins-not-enough dialog
// (mini-games mode) opens at z 140; otherwise the gems are taken, whether or not a delegate is
// set, and the delegate is told. The dialog closes last in both cases.
#pragma once

#include <string>

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class UI_ToolPurchaseDelegate;
class VQImageLabelSpriteFormated;

class UI_UnlockToolDialog : public engine::Layer {
 public:
  // An empty title picture shows "ui_untt.png". Null when its set-up fails.
  static UI_UnlockToolDialog* create(int price, const std::string& toolPicture, int tool,
                                     const std::string& titlePicture);
  using engine::Layer::init;
  virtual bool init(int price, const std::string& toolPicture, int tool, const std::string& titlePicture);

  void setToolPurchaseDelegate(UI_ToolPurchaseDelegate* delegate) { delegate_ = delegate; }
  void clickUnlock(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  engine::MenuItemImage* getUnlockButton() const { return unlock_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }
  VQImageLabelSpriteFormated* getPriceLabel() const { return priceLabel_; }

 public:
  UI_UnlockToolDialog() = default;  // use create()

 private:
  float scaleFactor_ = 1.0f;
  int price_ = 0;
  UI_ToolPurchaseDelegate* delegate_ = nullptr;  // not owned
  int tool_ = 0;
  engine::MenuItemImage* unlock_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
  VQImageLabelSpriteFormated* priceLabel_ = nullptr;  // on the panel
};
