#include "dialogs/UI_UnlockToolDialog.h"

#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/PriceLabelFit.h"
#include "dialogs/UI_CoinsNotEnoughDialog.h"
#include "dialogs/UI_ToolPurchaseDelegate.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

UI_UnlockToolDialog* UI_UnlockToolDialog::create(int price, const std::string& toolPicture, int tool,
                                                 const std::string& titlePicture) {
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
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_tck_3.png";
  if (!DialogFrame::build(this, style, parts)) return false;
  Sprite* panel = parts.panel;
  const Size p = panel->getContentSize();
  const float f = scaleFactor_;
  DialogFrame::addPicture(panel, titlePicture.empty() ? "ui_untt.png" : titlePicture,
                          Vec2(0.5f * p.width, 452 * f));
  unlock_ = DialogFrame::makeButton("ui_un_1.png", "ui_un_2.png", this,
                                    menuSelector(&UI_UnlockToolDialog::clickUnlock));
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&UI_UnlockToolDialog::clickClose));
  if (unlock_ == nullptr || close_ == nullptr) return false;
  unlock_->setPosition(0.5f * p.width, 125 * f);
  close_->setPosition(p.width - 0.55f * close_->getContentSize().width,
                      p.height - 0.5f * close_->getContentSize().height);
  DialogFrame::addMenu(panel, {close_, unlock_});
  if (Sprite* picture = DialogFrame::addPicture(panel, toolPicture, Vec2(0.5f * p.width, 322 * f)))
    picture->setScale(0.9f);
  priceLabel_ = PriceLabelFit::addGemPrice(panel, "ui_fstd_zs.png", 234 * f, price, 0.8f);
  return priceLabel_ != nullptr;
}

void UI_UnlockToolDialog::clickUnlock(Ref* /*sender*/) {
  RefPtr<Node> keep(this);  // the follow-up and the delegate come before the removal
  UserDefault* store = UserDefault::getInstance();
  const int gems = store->getIntegerForKey("My_Gems", 0);
  if (price_ > gems) {
    DialogFrame::openOnRunningScene(UI_CoinsNotEnoughDialog::create(true), 140,
                                    "the coins-not-enough dialog");
  } else {
    store->setIntegerForKey("My_Gems", gems - price_);
    store->flush();
    NotificationCenter::getInstance()->postNotification("NOTIFICATION_COINS_NUM_CHANGE");
    if (delegate_ != nullptr) delegate_->onToolPurchaseSucceeded(tool_);
  }
  DialogFrame::close(this, kClickSound);
}

void UI_UnlockToolDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
