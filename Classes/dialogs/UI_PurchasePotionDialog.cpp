/*
 * Builds the potion offer and settles it in one press. create() hands the price and kind to
 * init(), which stores them beside a reading of the coins and lets BuyPanel lay out the buttons
 * and bind the two handlers. clickGetCoins() then works from those stored values, so a sale needs
 * the delegate to be set after create() and before the press.
 */
#include "dialogs/UI_PurchasePotionDialog.h"

#include "dialogs/BuyPanel.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/UI_NotEnoughDialog.h"
#include "dialogs/UI_PurchasePotionDelegate.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameDataService.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.mp3";
}

UI_PurchasePotionDialog* UI_PurchasePotionDialog::create(int price, bool kind) {
  return createAutoreleased<UI_PurchasePotionDialog>(
      [price, kind](UI_PurchasePotionDialog* d) { return d->init(price, kind); });
}

bool UI_PurchasePotionDialog::init(int price, bool kind) {
  if (!Layer::init()) return false;
  price_ = price;
  kind_ = kind;
  delegate_ = nullptr;
  balance_ = GameDataService::getGameInstance()->getCurrentCoins();
  BuyPanel::Look look;
  look.message = kind ? "kzt_ui_wz_1.png" : "kzt_ui_wz_3.png";
  look.picture = "kzt_ui_yst.png";
  look.pictureAt = Vec2(0, 340);
  look.pictureScale = 0.75f;
  look.coinIconAt = Vec2(220, 210);
  return BuyPanel::build(this, look, price, menuSelector(&UI_PurchasePotionDialog::clickGetCoins),
                         menuSelector(&UI_PurchasePotionDialog::clickClose), buy_, close_);
}

void UI_PurchasePotionDialog::clickGetCoins(Ref* /*sender*/) {
  RefPtr<Node> keep(this);  // the follow-up and the delegate come before the removal
  // Equal amounts are enough: a price of 200 with 200 coins sells and leaves 0, while 199 coins
  // open the follow-up.
  if (price_ > balance_) {
    DialogFrame::openOnRunningScene(UI_NotEnoughDialog::create(true), 110, "the not-enough dialog");
  } else if (delegate_ != nullptr) {
    // The coins are written first, so the delegate already reads the reduced total.
    GameDataService::getGameInstance()->setCurrentCoins(balance_ - price_);
    delegate_->onPotionPurchaseSucceeded(kind_);
  }
  DialogFrame::close(this, kClickSound);
}

void UI_PurchasePotionDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
