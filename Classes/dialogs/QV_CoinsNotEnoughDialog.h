// Gems or coins are short: the get button leads to the mini-game catalogue (gems) or to the
// coins-for-gems panel (coins), after the dialog has removed itself.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class QV_CoinsNotEnoughDialog : public engine::Layer {
 public:
  static QV_CoinsNotEnoughDialog* create(bool isGems);  // null when its set-up fails
  using engine::Layer::init;
  virtual bool init(bool isGems);
  bool showCoinsNotEnoughDialog();

  void clickGetCoins(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  bool isToMiniGames() const { return toMiniGames_; }
  engine::MenuItemImage* getGetButton() const { return get_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  QV_CoinsNotEnoughDialog() = default;  // use create()

 private:
  float scaleFactor_ = 1.0f;
  bool toMiniGames_ = false;
  engine::MenuItemImage* get_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
