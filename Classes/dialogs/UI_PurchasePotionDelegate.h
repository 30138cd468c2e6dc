// Told by the potion dialog that the potion of the kind was paid for. Holds nothing; the dialog keeps a plain
// pointer and never deletes it.
#pragma once

class UI_PurchasePotionDelegate {
 public:
  virtual void onPotionPurchaseSucceeded(bool kind) = 0;

 protected:
  ~UI_PurchasePotionDelegate() = default;  // never deleted through this interface
};
