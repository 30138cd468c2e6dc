// Kept by the food-unlock dialog and never told anything; it declares no operation.
#pragma once

class UI_foodPurchaseDelegate {
 protected:
  ~UI_foodPurchaseDelegate() = default;  // never deleted through this interface
};
