// Told by the tablet dialog that the tablet was paid for. Holds nothing; the dialog keeps a plain pointer and
// never deletes it.
#pragma once

class UI_PurchaseTabletDelegate {
 public:
  virtual void onTabletPurchaseSucceeded() = 0;

 protected:
  ~UI_PurchaseTabletDelegate() = default;  // never deleted through this interface
};
