/*
 * Builds the tablet offer and settles it in one press. init() keeps the price and a reading of the
 * coins, and BuyPanel creates the buttons and ties them to the two handlers. clickGetCoins() has
 * three outcomes, and each one ends with the dialog closed.
 */
#include "dialogs/UI_PurchaseTabletDialog.h"

#include "dialogs/BuyPanel.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/UI_NotEnoughDialog.h"
#include "dialogs/UI_PurchaseTabletDelegate.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameDataService.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.mp3";
}

UI_PurchaseTabletDialog* UI_PurchaseTabletDialog::create(int price) {
  return createAutoreleased<UI_PurchaseTabletDialog>(
      [price](UI_PurchaseTabletDialog* d) { return d->init(price); });
}

bool UI_PurchaseTabletDialog::init(int price) {
  if (!Layer::init()) return false;
  price_ = price;
  // init() clears the delegate, so it has to be set after create().
  delegate_ = nullptr;
  balance_ = GameDataService::getGameInstance()->getCurrentCoins();
  BuyPanel::Look look;
  look.message = "kzt_ui_wz_4.png";
  look.picture = "kzt_ui_sys.png";
  look.pictureAt = Vec2(0, 360);
  look.coinIconAt = Vec2(220, 226);
  return BuyPanel::build(this, look, price, menuSelector(&UI_PurchaseTabletDialog::clickGetCoins),
                         menuSelector(&UI_PurchaseTabletDialog::clickClose), buy_, close_);
}

void UI_PurchaseTabletDialog::clickGetCoins(Ref* /*sender*/) {
  if (price_ > balance_) {
    // Nothing below reads a member, so this path can close first without holding a reference to
    // the dialog.
    DialogFrame::close(this, kClickSound);
    DialogFrame::openOnRunningScene(UI_NotEnoughDialog::create(true), 110, "the not-enough dialog");
    return;
  }
  RefPtr<Node> keep(this);  // the delegate is told before the removal
  if (delegate_ != nullptr) {
    // With 900 coins at set-up and a price of 250, 650 is stored before the delegate runs.
    GameDataService::getGameInstance()->setCurrentCoins(balance_ - price_);
    delegate_->onTabletPurchaseSucceeded();
  }
  DialogFrame::close(this, kClickSound);
}

void UI_PurchaseTabletDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
