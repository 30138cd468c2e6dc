/*
 * Sells a single tool for gems, with the price and the tool number fixed at set-up.
 * UnlockToolPanel lays out the panel and wires its buttons to the two callbacks here. The unlock
 * callback has GameDataService take the gems, and the result decides between telling the delegate
 * and opening the coins-not-enough dialog. Both ways end with this dialog closed.
 */
#include "dialogs/QV_UnlockToolDialog.h"

#include <string>

#include "app/GameSizes.h"
#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/QV_CoinsNotEnoughDialog.h"
#include "dialogs/QV_ToolPurchaseDelegate.h"
#include "dialogs/UnlockToolPanel.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameDataService.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

QV_UnlockToolDialog* QV_UnlockToolDialog::create(int price, const std::string& toolPicture, int tool,
                                                 const std::string& titlePicture) {
  return createAutoreleased<QV_UnlockToolDialog>(
      [&](QV_UnlockToolDialog* d) { return d->init(price, toolPicture, tool, titlePicture); });
}

bool QV_UnlockToolDialog::init(int price, const std::string& toolPicture, int tool,
                               const std::string& titlePicture) {
  if (!Layer::init()) return false;
  scaleFactor_ = 1.0f;
  // Set-up leaves the delegate empty, so setToolPurchaseDelegate has to be called after create.
  // Without a delegate the gems are still spent, but nobody hears which tool was paid for.
  delegate_ = nullptr;
  tool_ = tool;
  price_ = price;
  UnlockToolPanel::Look look;
  const float s = sizeScale;
  look.panel = "ui_jsk.png";
  look.gemIcon = "ui_fstd_zs_1.png";
  look.titleY = 460 * s;
  look.unlockY = 86 * s;
  look.toolY = 330 * s;
  look.priceY = 208 * s;
  look.priceFitsScale = 0.9f;
  UnlockToolPanel::Parts parts;
  if (!UnlockToolPanel::build(this, look, toolPicture, titlePicture, price,
                              menuSelector(&QV_UnlockToolDialog::clickUnlock),
                              menuSelector(&QV_UnlockToolDialog::clickClose), parts))
    return false;
  // The parts are taken over only after a successful build; they are kept for the getters.
  unlock_ = parts.unlock;
  close_ = parts.close;
  priceLabel_ = parts.price;
  return true;
}

void QV_UnlockToolDialog::clickUnlock(Ref* /*sender*/) {
  // spendGems is both the test and the payment, so it must be called just once per tap. False is
  // treated as too few gems.
  if (!GameDataService::getGameInstance()->spendGems(price_)) {
    // The price has been used by now, and nothing after the close touches a member, as closing can
    // free the dialog.
    DialogFrame::close(this, kClickSound);
    DialogFrame::openOnRunningScene(QV_CoinsNotEnoughDialog::create(true), 140,
                                    "the coins-not-enough dialog");
    return;
  }
  NotificationCenter::getInstance()->postNotification("NOTIFICATION_COINS_NUM_CHANGE");
  // Told while the dialog is still shown; the removal comes last, so the dialog lives till then.
  RefPtr<Node> keep(this);
  if (delegate_ != nullptr) delegate_->onToolPurchaseSucceeded(tool_);
  DialogFrame::close(this, kClickSound);
}

// No gems are taken and the delegate is not called.
void QV_UnlockToolDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
