#include "dialogs/QV_UnlockToolDialog.h"

#include <string>

#include "app/GameSizes.h"
#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/PriceLabelFit.h"
#include "dialogs/QV_CoinsNotEnoughDialog.h"
#include "dialogs/QV_ToolPurchaseDelegate.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"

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
  delegate_ = nullptr;
  tool_ = tool;
  price_ = price;
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_jsk.png";
  if (!DialogFrame::build(this, style, parts)) return false;
  Sprite* panel = parts.panel;
  const Size p = panel->getContentSize();
  const float s = sizeScale;
  DialogFrame::addPicture(panel, titlePicture.empty() ? "ui_untt.png" : titlePicture,
                          Vec2(0.5f * p.width, 460 * s));
  unlock_ = DialogFrame::makeButton("ui_un_1.png", "ui_un_2.png", this,
                                    menuSelector(&QV_UnlockToolDialog::clickUnlock));
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&QV_UnlockToolDialog::clickClose));
  if (unlock_ == nullptr || close_ == nullptr) return false;
  unlock_->setPosition(0.5f * p.width, 86 * s);
  close_->setPosition(DialogFrame::corner(panel));
  DialogFrame::addMenu(panel, {close_, unlock_});
  if (Sprite* picture = DialogFrame::addPicture(panel, toolPicture, Vec2(0.5f * p.width, 330 * s)))
    picture->setScale(0.9f);

  priceLabel_ = PriceLabelFit::addGemPrice(panel, "ui_fstd_zs_1.png", 208 * s, price, 0.9f);
  if (priceLabel_ == nullptr) return false;
  return true;
}

void QV_UnlockToolDialog::clickUnlock(Ref* /*sender*/) {
  UserDefault* store = UserDefault::getInstance();
  const int gems = store->getIntegerForKey("My_Gems", 0);
  if (gems < price_) {
    DialogFrame::close(this, kClickSound);
    DialogFrame::openOnRunningScene(QV_CoinsNotEnoughDialog::create(true), 140,
                                    "the coins-not-enough dialog");
    return;
  }
  store->setIntegerForKey("My_Gems", gems - price_);
  store->flush();
  NotificationCenter::getInstance()->postNotification("NOTIFICATION_COINS_NUM_CHANGE");
  // Told while the dialog is still shown; the removal comes last, so the dialog lives till then.
  RefPtr<Node> keep(this);
  if (delegate_ != nullptr) delegate_->onToolPurchaseSucceeded(tool_);
  DialogFrame::close(this, kClickSound);
}

void QV_UnlockToolDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
