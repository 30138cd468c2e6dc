/*
 * Builds a panel from DialogFrame parts and removes it again on either button. Set-up runs through
 * create, which gives null when the layer, the frame or one of the two buttons cannot be made.
 * After that only the menu callbacks act, and both end in the same close call, so no choice is
 * stored or reported.
 */
#include "dialogs/QV_LevelTipDialog.h"

#include "app/GameSizes.h"
#include "app/toolkit/QZUtilities.h"
#include "dialogs/DialogFrame.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

QV_LevelTipDialog* QV_LevelTipDialog::create() { return createAutoreleased<QV_LevelTipDialog>(); }

bool QV_LevelTipDialog::init() {
  if (!Layer::init()) return false;
  scaleFactor_ = QZUtilities::shouldShowHighRetinaImages() ? 1.0f : 0.5f;
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_tck_3t.png";
  style.popIn = 0.3f;
  if (!DialogFrame::build(this, style, parts)) return false;
  panel_ = parts.panel;
  const Size p = panel_->getContentSize();
  const float f = sizeScale;
  // Positions are in the panel's own space: x is half its width, y is scaled by sizeScale. A
  // picture's result is not tested, while a missing button fails the set-up.
  DialogFrame::addPicture(panel_, "ui_jbuz_3.png", Vec2(0.5f * p.width, 260.0f * f));
  ok_ = DialogFrame::makeButton("ui_un_3 2.png", "ui_un_4 2.png", this,
                                menuSelector(&QV_LevelTipDialog::clickOK));
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&QV_LevelTipDialog::clickClose));
  if (ok_ == nullptr || close_ == nullptr) return false;
  ok_->setPosition(0.5f * p.width, 124.0f * f);
  close_->setPosition(DialogFrame::corner(panel_));
  close_->setVisible(true);
  DialogFrame::addMenu(panel_, {ok_, close_});
  DialogFrame::addPicture(panel_, "ui_tips_t.png", Vec2(0.5f * p.width, 404.0f * f));
  return true;
}

void QV_LevelTipDialog::clickOK(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }

void QV_LevelTipDialog::clickClose(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
