// The coins-for-gems panel: three offers of coins for gems. It stays open after a trade; short
// gems replace it by the coins-not-enough dialog (gems mode). The back key is not handled.
#pragma once

#include "app/base/QZIAPScene.h"
#include "engine/base/RefContainers.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

class QV_PurchaseCoinsDelegate;

class QV_PurchaseCoinsLayer : public QZIAPScene {
 public:
  static constexpr int kOfferCount = 3;
  static constexpr int kOfferTag = 100;  // + the offer
  static const int coinsNum[kOfferCount];
  static const int gemsStr[kOfferCount];

  static QV_PurchaseCoinsLayer* create(QV_PurchaseCoinsDelegate* delegate);  // null when its set-up fails
  using QZIAPScene::init;
  virtual bool init(QV_PurchaseCoinsDelegate* delegate);

  void clickBuyCallback(engine::Ref* sender);  // the sender's tag tells the offer
  void goBack(engine::Ref* sender);
  void clickGetCallback(engine::Ref* sender);  // the catalogue; no button of the panel calls it
  void setAllMenuItemEnable(bool enabled);

  engine::MenuItemImage* getOfferButton(int offer) const;  // null outside 0..2
  engine::MenuItemImage* getCloseButton() const;

 public:
  QV_PurchaseCoinsLayer() = default;  // use create()

 private:
  float scaleFactor_ = 0.5f;  // nothing reads it
  QZUI::QZPopLayer* popLayer_ = nullptr;
  engine::RefVector<engine::MenuItemImage> buttons_;  // close, then the three offers
  QV_PurchaseCoinsDelegate* delegate_ = nullptr;      // not owned
  int selectedOffer_ = -1;
};
