// Coins are short: in free-coins mode the action opens the free-coins layer, otherwise it only
// closes the dialog.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class UI_NotEnoughDialog : public engine::Layer {
 public:
  static UI_NotEnoughDialog* create(bool toFreeCoins);  // null when its set-up fails
  using engine::Layer::init;
  virtual bool init(bool toFreeCoins);
  bool showCoinsNotEnoughDialog();

  void clickGetCoins(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  bool isToFreeCoins() const { return toFreeCoins_; }
  engine::MenuItemImage* getGetButton() const { return get_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  UI_NotEnoughDialog() = default;  // use create()

 private:
  bool toFreeCoins_ = false;
  engine::MenuItemImage* get_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
