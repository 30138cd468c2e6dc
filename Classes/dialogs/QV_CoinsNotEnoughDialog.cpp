/*
 * Shows a shortage dialog in one of two forms and sends the player on to where more can be had.
 * The flag given to create is stored by init before the panel is built, since it picks the picture
 * and the get button there and the destination again on the click. Both buttons remove the dialog;
 * only the get button then opens something else.
 */
#include "dialogs/QV_CoinsNotEnoughDialog.h"

#include "app/GameSizes.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/QV_PurchaseCoinsLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGameMainPage.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

QV_CoinsNotEnoughDialog* QV_CoinsNotEnoughDialog::create(bool isGems) {
  return createAutoreleased<QV_CoinsNotEnoughDialog>(
      [isGems](QV_CoinsNotEnoughDialog* d) { return d->init(isGems); });
}

bool QV_CoinsNotEnoughDialog::init(bool isGems) {
  if (!Layer::init()) return false;
  scaleFactor_ = sizeScale;
  toMiniGames_ = isGems;
  return showCoinsNotEnoughDialog();
}

bool QV_CoinsNotEnoughDialog::showCoinsNotEnoughDialog() {
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_tck_3t.png";
  if (!DialogFrame::build(this, style, parts)) return false;
  Sprite* panel = parts.panel;
  const Size p = panel->getContentSize();
  const float s = sizeScale;
  // The tips picture is added hidden, and a missing one does not stop the dialog.
  if (Sprite* tips = DialogFrame::addPicture(panel, "ui_tips.png", Vec2(0.5f * p.width, 406 * s)))
    tips->setVisible(false);
  // Both forms share one handler, so clickGetCoins must branch on the same flag.
  if (toMiniGames_) {
    DialogFrame::addPicture(panel, "ui_jbuz_1t.png", Vec2(0.5f * p.width, 268 * s));
    get_ = DialogFrame::makeButton("ui_fc1t.png", "ui_fc2t.png", this,
                                   menuSelector(&QV_CoinsNotEnoughDialog::clickGetCoins));
  } else {
    DialogFrame::addPicture(panel, "ui_jbuz.png", Vec2(0.5f * p.width, 260 * s));
    get_ = DialogFrame::makeButton("ui_un_3.png", "ui_un_4.png", this,
                                   menuSelector(&QV_CoinsNotEnoughDialog::clickGetCoins));
  }
  DialogFrame::addPicture(panel, "ui_tips_t.png", Vec2(0.5f * p.width, 398 * s));
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&QV_CoinsNotEnoughDialog::clickClose));
  // Pictures may be missing, but without both buttons the set-up fails and create returns null.
  if (get_ == nullptr || close_ == nullptr) return false;
  get_->setPosition(0.5f * p.width, 122 * s);
  close_->setPosition(DialogFrame::corner(panel));
  DialogFrame::addMenu(panel, {get_, close_});
  return true;
}

void QV_CoinsNotEnoughDialog::clickGetCoins(Ref* /*sender*/) {
  // Copied to a local because close may free this object, after which no member can be read.
  const bool toMiniGames = toMiniGames_;
  DialogFrame::close(this, kClickSound);
  if (toMiniGames) {
    // pushScene keeps the current scene underneath to return to; without a page the click only
    // closes the dialog.
    if (Scene* page = MiniGameMainPage::scene(4, true)) Director::getInstance()->pushScene(page);
    return;
  }
  // The panel is created only after this dialog is gone, and a null result is logged and not
  // added.
  DialogFrame::openOnRunningScene(QV_PurchaseCoinsLayer::create(nullptr), 110, "the coins-for-gems panel");
}

void QV_CoinsNotEnoughDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
