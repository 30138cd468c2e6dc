// Told by the tool-unlock dialog that the gems for a tool were paid (or that it was closed).
// Holds nothing; the dialog keeps a plain pointer and never deletes it.
#pragma once

class QV_ToolPurchaseDelegate {
 public:
  virtual void onToolPurchaseSucceeded(int tool) = 0;
  virtual void onToolClosePurchaseCoins() = 0;

 protected:
  ~QV_ToolPurchaseDelegate() = default;  // never deleted through this interface
};
