// A stand-by dialog that shows nothing and blocks no touch; its unlock button handler, when
// called, closes it and opens the not-enough dialog (free-coins mode) at z 140 if the coins are
// short, and does nothing otherwise. Its delegate is kept and never told.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class Ref;
}

class UI_foodPurchaseDelegate;

class UI_UnlockFoodDialog : public engine::Layer {
 public:
  static UI_UnlockFoodDialog* create(int price);  // null when its set-up fails
  using engine::Layer::init;
  virtual bool init(int price);

  void setFoodPurchaseDelegate(UI_foodPurchaseDelegate* delegate) { delegate_ = delegate; }
  void clickUnlock(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

 public:
  UI_UnlockFoodDialog() = default;  // use create()

 private:
  int price_ = 0;
  UI_foodPurchaseDelegate* delegate_ = nullptr;  // not owned, never told
};
