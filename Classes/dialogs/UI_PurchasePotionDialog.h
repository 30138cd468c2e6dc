// Sells a potion of one of two kinds for coins, compared with the balance taken at set-up: short, it opens
// the not-enough dialog (free-coins mode) at z 110; with a delegate it takes the price and tells the delegate
// before closing; without one it only closes.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class UI_PurchasePotionDelegate;

class UI_PurchasePotionDialog : public engine::Layer {
 public:
  static UI_PurchasePotionDialog* create(int price, bool kind);  // null when its set-up fails
  using engine::Layer::init;
  virtual bool init(int price, bool kind);

  void setPurchasePotionDelegate(UI_PurchasePotionDelegate* delegate) { delegate_ = delegate; }
  UI_PurchasePotionDelegate* getPurchasePotionDelegate() const { return delegate_; }
  void clickGetCoins(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  engine::MenuItemImage* getBuyButton() const { return buy_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  UI_PurchasePotionDialog() = default;  // use create()

 private:
  UI_PurchasePotionDelegate* delegate_ = nullptr;  // not owned
  int balance_ = 0;  // the coins when the dialog was built
  int price_ = 0;
  bool kind_ = false;
  engine::MenuItemImage* buy_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
