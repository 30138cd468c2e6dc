// The free-coins layer: its get button asks for a rewarded video and the layer stays open; its
// close button tells the delegate, while still shown, and then removes the layer. The back key is
// not handled.
#pragma once

#include "app/base/QZIAPScene.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class UI_PurchaseCoinsDelegate;

class UI_PurchaseCoinsLayer : public QZIAPScene {
 public:
  static UI_PurchaseCoinsLayer* create(UI_PurchaseCoinsDelegate* delegate);  // null when its set-up fails
  using QZIAPScene::init;
  virtual bool init(UI_PurchaseCoinsDelegate* delegate);

  void clickGetCallback(engine::Ref* sender);
  void goBack(engine::Ref* sender);

  engine::MenuItemImage* getGetButton() const { return get_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  UI_PurchaseCoinsLayer() = default;  // use create()

 private:
  float scaleFactor_ = 1.0f;
  UI_PurchaseCoinsDelegate* delegate_ = nullptr;  // not owned
  engine::MenuItemImage* get_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
