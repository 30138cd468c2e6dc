// Sells a tablet for coins, compared with the balance taken at set-up: short, it closes and opens the
// not-enough dialog (free-coins mode) at z 110; with a delegate it takes the price and tells the
// delegate before closing; without one it only closes.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class UI_PurchaseTabletDelegate;

class UI_PurchaseTabletDialog : public engine::Layer {
 public:
  static UI_PurchaseTabletDialog* create(int price);  // null when its set-up fails
  using engine::Layer::init;
  virtual bool init(int price);

  void setPurchaseTabletDelegate(UI_PurchaseTabletDelegate* delegate) { delegate_ = delegate; }
  UI_PurchaseTabletDelegate* getPurchaseTabletDelegate() const { return delegate_; }
  void clickGetCoins(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  engine::MenuItemImage* getBuyButton() const { return buy_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  UI_PurchaseTabletDialog() = default;  // use create()

 private:
  UI_PurchaseTabletDelegate* delegate_ = nullptr;  // not owned
  int balance_ = 0;  // the coins when the dialog was built
  int price_ = 0;

  engine::MenuItemImage* buy_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
