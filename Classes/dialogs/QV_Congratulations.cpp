/*
 * Shows a congratulation in one of two forms and reports the button pressed to a delegate. The
 * flag given to create selects the message, the OK button's pictures and whether the close button
 * is seen. The delegate is set after creation and may stay null, in which case a click just
 * removes the dialog.
 */
#include "dialogs/QV_Congratulations.h"

#include "app/GameSizes.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/QV_CongratulationsDelegate.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

QV_Congratulations* QV_Congratulations::create(bool hasCloseButton) {
  return createAutoreleased<QV_Congratulations>(
      [hasCloseButton](QV_Congratulations* d) { return d->init(hasCloseButton); });
}

bool QV_Congratulations::init(bool hasCloseButton) {
  if (!Layer::init()) return false;
  hasCloseButton_ = hasCloseButton;
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_jsk.png";
  if (!DialogFrame::build(this, style, parts)) return false;
  panel_ = parts.panel;
  const Size p = panel_->getContentSize();
  const float f = sizeScale;
  DialogFrame::addPicture(panel_, hasCloseButton ? "ui_skipwz.png" : "ui_jbuz_2.png",
                          Vec2(0.5f * p.width, 292.0f * f));
  ok_ = hasCloseButton ? DialogFrame::makeButton("ui_un_3.png", "ui_un_4.png", this,
                                                 menuSelector(&QV_Congratulations::clickOK))
                       : DialogFrame::makeButton("ui_done_1.png", "ui_done_2.png", this,
                                                 menuSelector(&QV_Congratulations::clickOK));
  // The close button is made in both forms and only hidden in one, so its pictures are needed even
  // when it is not shown.
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&QV_Congratulations::clickClose));
  if (ok_ == nullptr || close_ == nullptr) return false;
  ok_->setPosition(0.5f * p.width, 84.0f * f);
  close_->setPosition(DialogFrame::corner(panel_));
  close_->setVisible(hasCloseButton);
  DialogFrame::addMenu(panel_, {ok_, close_});

  return true;
}

void QV_Congratulations::clickOK(Ref* /*sender*/) {
  // The pointer is read before close, which may free this object together with its members.
  QV_CongratulationsDelegate* delegate = delegate_;
  DialogFrame::close(this, kClickSound);
  // The delegate is told last, when the dialog is already off its parent, so it must not rely on
  // the dialog still existing.
  if (delegate != nullptr) delegate->okCongratulationsAlert();
}

void QV_Congratulations::clickClose(Ref* /*sender*/) {
  // Same order as in clickOK: copy, remove, then notify.
  QV_CongratulationsDelegate* delegate = delegate_;
  DialogFrame::close(this, kClickSound);
  if (delegate != nullptr) delegate->closeCongratulationsAlert();
}
