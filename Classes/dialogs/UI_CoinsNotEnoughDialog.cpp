/*
 * Shows a shortage panel in one of two modes and sends the player where more can be earned. The
 * mode given to create is stored first, then picks the pictures at set-up and the destination when
 * the action button is tapped. Both modes share the same callbacks, and the dialog is closed
 * before the destination opens.
 */
#include "dialogs/UI_CoinsNotEnoughDialog.h"

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "dialogs/DialogFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGameMainPage.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

UI_CoinsNotEnoughDialog* UI_CoinsNotEnoughDialog::create(bool toMiniGames) {
  return createAutoreleased<UI_CoinsNotEnoughDialog>(
      [toMiniGames](UI_CoinsNotEnoughDialog* d) { return d->init(toMiniGames); });
}

bool UI_CoinsNotEnoughDialog::init(bool toMiniGames) {
  if (!Layer::init()) return false;
  scaleFactor_ = 1.0f;
  // Must be stored before the panel is built, because showCoinsNotEnoughDialog chooses its
  // pictures by it.
  toMiniGames_ = toMiniGames;
  return showCoinsNotEnoughDialog();
}

bool UI_CoinsNotEnoughDialog::showCoinsNotEnoughDialog() {
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_tck_3.png";
  if (!DialogFrame::build(this, style, parts)) return false;
  Sprite* panel = parts.panel;
  const Size p = panel->getContentSize();
  // The title picture is made in both modes but shown only in the rewarded-video mode. If it
  // cannot be made, the panel goes on without it.
  if (Sprite* title = DialogFrame::addPicture(panel, "ui_tips.png", Vec2(0.5f * p.width, 450 * scaleFactor_)))
    title->setVisible(!toMiniGames_);
  DialogFrame::addPicture(panel, toMiniGames_ ? "ui_jbuz_1.png" : "ui_jbuz_8.png",
                          Vec2(0.5f * p.width, 307 * sizeScale));
  // Only the button pictures differ here; clickGetCoins itself looks at the mode.
  get_ = toMiniGames_ ? DialogFrame::makeButton("ui_fc1.png", "ui_fc2.png", this,
                                                menuSelector(&UI_CoinsNotEnoughDialog::clickGetCoins))
                      : DialogFrame::makeButton("ui_fc3.png", "ui_fc4.png", this,
                                                menuSelector(&UI_CoinsNotEnoughDialog::clickGetCoins));
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&UI_CoinsNotEnoughDialog::clickClose));
  if (get_ == nullptr || close_ == nullptr) return false;
  get_->setPosition(0.5f * p.width, 125 * sizeScale);
  // For a close button 100 wide and 80 high this is 55 in from the panel's right edge and 40 below
  // its top.
  close_->setPosition(p.width - 0.55f * close_->getContentSize().width,
                      p.height - 0.5f * close_->getContentSize().height);
  DialogFrame::addMenu(panel, {get_, close_});
  return true;
}

void UI_CoinsNotEnoughDialog::clickGetCoins(Ref* /*sender*/) {
  // Copied first, since closing can free the dialog and the mode is needed afterwards.
  const bool toMiniGames = toMiniGames_;
  DialogFrame::close(this, kClickSound);
  if (!toMiniGames) {
    QKAD::showRewardedVideo();
    return;
  }
  if (Scene* page = MiniGameMainPage::scene(4, true)) Director::getInstance()->pushScene(page);
}

void UI_CoinsNotEnoughDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
