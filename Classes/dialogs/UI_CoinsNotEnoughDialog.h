// Coins or gems are short: the action leads to the mini-game catalogue (mini-games mode) or asks
// for a rewarded video, after the dialog has removed itself. Nothing is credited here.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class UI_CoinsNotEnoughDialog : public engine::Layer {
 public:
  static UI_CoinsNotEnoughDialog* create(bool toMiniGames);  // null when its set-up fails
  using engine::Layer::init;
  virtual bool init(bool toMiniGames);
  bool showCoinsNotEnoughDialog();

  void clickGetCoins(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  bool isToMiniGames() const { return toMiniGames_; }
  engine::MenuItemImage* getGetButton() const { return get_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  UI_CoinsNotEnoughDialog() = default;  // use create()

 private:
  float scaleFactor_ = 1.0f;
  bool toMiniGames_ = false;
  engine::MenuItemImage* get_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
