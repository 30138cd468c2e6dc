/*
 * Offers a rewarded video for free coins. The get button only asks for the video: the layer stays
 * open, and no coins are written by these methods. goBack is the one way out, telling the
 * delegate, if there is one, before the layer is removed.
 */
#include "dialogs/UI_PurchaseCoinsLayer.h"

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/UI_PurchaseCoinsDelegate.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

UI_PurchaseCoinsLayer* UI_PurchaseCoinsLayer::create(UI_PurchaseCoinsDelegate* delegate) {
  return createAutoreleased<UI_PurchaseCoinsLayer>(
      [delegate](UI_PurchaseCoinsLayer* d) { return d->init(delegate); });
}

bool UI_PurchaseCoinsLayer::init(UI_PurchaseCoinsDelegate* delegate) {
  // The plain layer's set-up only: the keypad stays off.
  if (!Layer::init()) return false;
  scaleFactor_ = 1.0f;
  delegate_ = delegate;
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_tck_3.png";
  if (!DialogFrame::build(this, style, parts)) return false;
  Sprite* panel = parts.panel;
  const Size p = panel->getContentSize();
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&UI_PurchaseCoinsLayer::goBack));
  get_ = DialogFrame::makeButton("ui_fc_an_1.png", "ui_fc_an_2.png", this,
                                 menuSelector(&UI_PurchaseCoinsLayer::clickGetCallback));
  if (close_ == nullptr || get_ == nullptr) return false;
  // On a 500 by 400 panel a 100 by 100 button lands at (455, 390), near the top right corner.
  close_->setPosition(p.width - 0.45f * close_->getContentSize().width,
                      p.height - 0.1f * close_->getContentSize().height);
  DialogFrame::addMenu(panel, {close_});
  DialogFrame::addPicture(panel, "ui_freecoins.png", Vec2(0.5f * p.width, 450 * sizeScale));
  if (Sprite* message =
          DialogFrame::addPicture(panel, "ui_jbuz_4.png", Vec2(0.5f * p.width, 307 * sizeScale)))
    message->setScale(1.2f);
  // The button stays at its menu's origin and the menu carries the place on the panel, so the
  // position set below moves both.
  get_->setPosition(0, 0);
  if (Node* menu = DialogFrame::addMenu(panel, {get_})) menu->setPosition(0.5f * p.width, 125 * sizeScale);
  return true;
}

// Does not wait for the video or learn its result here, so the button can be pressed again while
// the layer is open.
void UI_PurchaseCoinsLayer::clickGetCallback(Ref* /*sender*/) {
  DialogFrame::playClick(kClickSound);
  QKAD::showRewardedVideo();
}

void UI_PurchaseCoinsLayer::goBack(Ref* /*sender*/) {
  DialogFrame::playClick(kClickSound);
  // Told while the layer is still shown; the removal comes last, so it lives till then.
  RefPtr<Node> keep(this);
  // Both calls are made on each close, in this order. A layer opened from UI_NotEnoughDialog has
  // no delegate and goes straight to the removal.
  if (delegate_ != nullptr) {
    delegate_->onPurchaseCoinsSucceeded();
    delegate_->onClosePurchaseCoins();
  }
  removeFromParentAndCleanup(true);
}
