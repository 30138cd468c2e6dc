/*
 * Offers energy at a fixed price and checks it against a coin balance read when the dialog is
 * built. BuyPanel makes the buttons and wires them to the callbacks here. No coins are taken: the
 * buy button closes the dialog and, if the balance was short, opens the not-enough dialog.
 */
#include "dialogs/UI_EnergyNotEnoughDialog.h"

#include "dialogs/BuyPanel.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/UI_NotEnoughDialog.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameDataService.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.mp3";
}

UI_EnergyNotEnoughDialog* UI_EnergyNotEnoughDialog::create() {
  return createAutoreleased<UI_EnergyNotEnoughDialog>();
}

bool UI_EnergyNotEnoughDialog::init() {
  if (!Layer::init()) return false;
  scaleFactor_ = 1.0f;
  // Read just once, so coins won or spent while the dialog is open do not change the answer.
  balance_ = GameDataService::getGameInstance()->getCurrentCoins();
  price_ = kPrice;
  BuyPanel::Look look;
  look.message = "kzt_ui_wz_6.png";
  look.picture = "kzt_ui_sys.png";
  look.pictureAt = Vec2(0, 360);
  look.coinIconAt = Vec2(220, 226);
  return BuyPanel::build(this, look, price_, menuSelector(&UI_EnergyNotEnoughDialog::clickGetCoins),
                         menuSelector(&UI_EnergyNotEnoughDialog::clickClose), buy_, close_);
}

void UI_EnergyNotEnoughDialog::clickGetCoins(Ref* /*sender*/) {
  // Worked out before the close, which can free the members. A balance equal to the price is
  // enough: 300 coins are not short, 299 are.
  const bool short_ = price_ > balance_;
  DialogFrame::close(this, kClickSound);
  if (short_) DialogFrame::openOnRunningScene(UI_NotEnoughDialog::create(true), 110, "the not-enough dialog");
}

void UI_EnergyNotEnoughDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
