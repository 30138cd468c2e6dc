/*
 * Builds a one-message panel through DialogFrame and gives both buttons the same ending,
 * DialogFrame::close with a click sound. A frame or button that cannot be built fails the whole
 * set-up, so no half-built tip is handed out.
 */
#include "dialogs/UI_LevelTipDialog.h"

#include "app/GameSizes.h"
#include "app/toolkit/QZUtilities.h"
#include "dialogs/DialogFrame.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

UI_LevelTipDialog* UI_LevelTipDialog::create() { return createAutoreleased<UI_LevelTipDialog>(); }

bool UI_LevelTipDialog::init() {
  if (!Layer::init()) return false;
  scaleFactor_ = 1.0f;
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_tck_5.png";
  style.popIn = 0.3f;
  if (!DialogFrame::build(this, style, parts)) return false;
  panel_ = parts.panel;
  const Size p = panel_->getContentSize();
  const float f = scaleFactor_;
  DialogFrame::addPicture(panel_, "ui_jbuz_3.png", Vec2(0.5f * p.width, 306.0f * f));
  ok_ =
      DialogFrame::makeButton("ui_un_3.png", "ui_un_4.png", this, menuSelector(&UI_LevelTipDialog::clickOK));
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&UI_LevelTipDialog::clickClose));
  if (ok_ == nullptr || close_ == nullptr) return false;
  ok_->setPosition(0.5f * p.width, 124.0f * f);
  // On a 500 by 400 panel with a 100 by 100 button this gives (450, 390), the top right corner.
  close_->setPosition(p.width - 0.5f * close_->getContentSize().width,
                      p.height - 0.1f * close_->getContentSize().height);
  // Hidden but still added to the menu, so OK is the visible way out while getCloseButton()
  // returns a real item.
  close_->setVisible(false);
  DialogFrame::addMenu(panel_, {ok_, close_});
  return true;
}

void UI_LevelTipDialog::clickOK(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }

void UI_LevelTipDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
