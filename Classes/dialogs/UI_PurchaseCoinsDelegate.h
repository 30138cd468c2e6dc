// Told by the free-coins layer when it closes. Holds nothing; the layer keeps a plain pointer and
// never deletes it.
#pragma once

class UI_PurchaseCoinsDelegate {
 public:
  virtual void onPurchaseCoinsSucceeded() = 0;
  virtual void onClosePurchaseCoins() = 0;

 protected:
  ~UI_PurchaseCoinsDelegate() = default;  // never deleted through this interface
};
