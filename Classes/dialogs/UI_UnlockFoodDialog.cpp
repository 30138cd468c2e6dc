/*
 * Keeps a price and compares it with the coins at the moment of the press, without building any
 * picture or button of its own.
 */
#include "dialogs/UI_UnlockFoodDialog.h"

#include "dialogs/DialogFrame.h"
#include "dialogs/UI_NotEnoughDialog.h"
#include "state/GameDataService.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.mp3";
}

UI_UnlockFoodDialog* UI_UnlockFoodDialog::create(int price) {
  return createAutoreleased<UI_UnlockFoodDialog>([price](UI_UnlockFoodDialog* d) { return d->init(price); });
}

bool UI_UnlockFoodDialog::init(int price) {
  if (!Layer::init()) return false;
  price_ = price;
  return true;
}

void UI_UnlockFoodDialog::clickUnlock(Ref* /*sender*/) {
  // A price of 300 with 300 coins returns here and leaves the dialog open; 299 coins go on.
  if (price_ <= GameDataService::getGameInstance()->getCurrentCoins()) return;
  DialogFrame::close(this, kClickSound);
  DialogFrame::openOnRunningScene(UI_NotEnoughDialog::create(true), 140, "the not-enough dialog");
}

void UI_UnlockFoodDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
