// Told by the coins-for-gems panel after a trade and when it closes. Holds nothing; the panel
// keeps a plain pointer and never deletes it.
#pragma once

class QV_PurchaseCoinsDelegate {
 public:
  virtual void onPurchaseCoinsSucceeded() = 0;
  virtual void onClosePurchaseCoins() = 0;

 protected:
  ~QV_PurchaseCoinsDelegate() = default;  // never deleted through this interface
};
