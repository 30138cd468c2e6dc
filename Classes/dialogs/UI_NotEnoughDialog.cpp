/*
 * Shows a message with one action button whose effect depends on the flag given at creation. init
 * stores the flag before the panel is built, because the message picture is picked by it, and
 * clickGetCoins reads it again to decide whether another layer follows.
 */
#include "dialogs/UI_NotEnoughDialog.h"

#include "dialogs/DialogFrame.h"
#include "dialogs/UI_PurchaseCoinsLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.mp3";
}

UI_NotEnoughDialog* UI_NotEnoughDialog::create(bool toFreeCoins) {
  return createAutoreleased<UI_NotEnoughDialog>(
      [toFreeCoins](UI_NotEnoughDialog* d) { return d->init(toFreeCoins); });
}

bool UI_NotEnoughDialog::init(bool toFreeCoins) {
  if (!Layer::init()) return false;
  toFreeCoins_ = toFreeCoins;
  return showCoinsNotEnoughDialog();
}

bool UI_NotEnoughDialog::showCoinsNotEnoughDialog() {
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_jbuz_1.png";
  style.windowSizedDim = true;
  if (!DialogFrame::build(this, style, parts)) return false;
  Sprite* panel = parts.panel;
  const Size p = panel->getContentSize();
  DialogFrame::addPicture(panel, "ui_jbuz_6.png", Vec2(0.5f * p.width, 474));
  DialogFrame::addPicture(panel, toFreeCoins_ ? "ui_wz_1.png" : "ui_wz_2.png", Vec2(0.5f * p.width, 324));
  get_ = DialogFrame::makeButton("ui_tcba_5.png", "ui_tcba_6.png", this,
                                 menuSelector(&UI_NotEnoughDialog::clickGetCoins));
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&UI_NotEnoughDialog::clickClose));
  if (get_ == nullptr || close_ == nullptr) return false;
  get_->setPosition(0.5f * p.width, 108);
  close_->setPosition(530, 496);
  DialogFrame::addMenu(panel, {get_, close_});
  return true;
}

void UI_NotEnoughDialog::clickGetCoins(Ref* /*sender*/) {
  // Copied before the close, which may free this dialog and its members.
  const bool toFreeCoins = toFreeCoins_;
  DialogFrame::close(this, kClickSound);
  // The new layer goes on the running scene, not on this dialog, so it does not vanish with it.
  // Its null delegate means that closing it later reports to nobody.
  if (toFreeCoins)
    DialogFrame::openOnRunningScene(UI_PurchaseCoinsLayer::create(nullptr), 110, "the free-coins layer");
}

void UI_NotEnoughDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
