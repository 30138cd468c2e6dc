// Told by UI_UnlockToolDialog that the gems for a tool were paid. Holds nothing; the dialog keeps a plain
// pointer and never deletes it.
#pragma once

class UI_ToolPurchaseDelegate {
 public:
  virtual void onToolPurchaseSucceeded(int tool) = 0;

 protected:
  ~UI_ToolPurchaseDelegate() = default;  // never deleted through this interface
};
