/*
 * Offers a tool for gems and settles the payment when the unlock button is pressed. init()
 * describes the layout in a Look, and UnlockToolPanel builds it, binds both handlers and returns
 * the parts whose pointers are kept here. clickUnlock() pays through spendGems(), so no balance is
 * stored in the dialog.
 */
#include "dialogs/UI_UnlockToolDialog.h"

#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/UI_CoinsNotEnoughDialog.h"
#include "dialogs/UI_ToolPurchaseDelegate.h"
#include "dialogs/UnlockToolPanel.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameDataService.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

UI_UnlockToolDialog* UI_UnlockToolDialog::create(int price, const std::string& toolPicture, int tool,
                                                 const std::string& titlePicture) {
  // The lambda borrows the two strings by reference, so it must run before create() returns.
  return createAutoreleased<UI_UnlockToolDialog>(
      [&](UI_UnlockToolDialog* d) { return d->init(price, toolPicture, tool, titlePicture); });
}

bool UI_UnlockToolDialog::init(int price, const std::string& toolPicture, int tool,
                               const std::string& titlePicture) {
  if (!Layer::init()) return false;
  scaleFactor_ = 1.0f;
  delegate_ = nullptr;
  tool_ = tool;
  price_ = price;
  UnlockToolPanel::Look look;
  const float f = scaleFactor_;
  look.panel = "ui_tck_3.png";
  look.gemIcon = "ui_fstd_zs.png";
  // From top to bottom the rows are title 452, tool 322, price 234 and unlock button 125, each
  // multiplied by the scale factor of 1.
  look.titleY = 452 * f;
  look.unlockY = 125 * f;
  look.toolY = 322 * f;
  look.priceY = 234 * f;
  look.closeAtCorner = false;
  look.priceFitsScale = 0.8f;
  UnlockToolPanel::Parts parts;
  if (!UnlockToolPanel::build(this, look, toolPicture, titlePicture, price,
                              menuSelector(&UI_UnlockToolDialog::clickUnlock),
                              menuSelector(&UI_UnlockToolDialog::clickClose), parts))
    return false;
  // Copied after a successful build; if the build fails, the getters still return null.
  unlock_ = parts.unlock;
  close_ = parts.close;
  priceLabel_ = parts.price;
  return true;
}

void UI_UnlockToolDialog::clickUnlock(Ref* /*sender*/) {
  RefPtr<Node> keep(this);  // the follow-up and the delegate come before the removal
  if (!GameDataService::getGameInstance()->spendGems(price_)) {
    DialogFrame::openOnRunningScene(UI_CoinsNotEnoughDialog::create(true), 140,
                                    "the coins-not-enough dialog");
  } else {
    // Posted once the gems are gone and before the delegate runs, so observers and the delegate
    // both read the reduced amount.
    NotificationCenter::getInstance()->postNotification("NOTIFICATION_COINS_NUM_CHANGE");
    if (delegate_ != nullptr) delegate_->onToolPurchaseSucceeded(tool_);
  }
  DialogFrame::close(this, kClickSound);
}

void UI_UnlockToolDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
