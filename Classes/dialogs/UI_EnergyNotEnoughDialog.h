// Energy for 300 coins: with fewer coins (taken at set-up) the buy button closes it and opens the
// not-enough dialog; otherwise it only closes, since no energy is kept anywhere.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class UI_EnergyNotEnoughDialog : public engine::Layer {
 public:
  static constexpr int kPrice = 300;

  static UI_EnergyNotEnoughDialog* create();  // null when its set-up fails
  bool init() override;

  void clickGetCoins(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  engine::MenuItemImage* getBuyButton() const { return buy_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  UI_EnergyNotEnoughDialog() = default;  // use create()

 private:
  float scaleFactor_ = 1.0f;
  int balance_ = 0;  // the coins when the dialog was built
  int price_ = kPrice;
  engine::MenuItemImage* buy_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
