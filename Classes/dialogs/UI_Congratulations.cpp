/*
 * Shows a congratulation panel, with or without a visible close button, and reports which button
 * ended it. Set-up builds both buttons in either mode and schedules a single delayed advert load.
 * Each callback copies the delegate, closes the dialog and only then makes its call, so the
 * delegate may open something new in its place. A dialog without a delegate simply closes.
 */
#include "dialogs/UI_Congratulations.h"

#include "app/GameSizes.h"
#include "app/bridge/QKSpread.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/UI_CongratulationsDelegate.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

UI_Congratulations* UI_Congratulations::create(bool hasCloseButton) {
  return createAutoreleased<UI_Congratulations>(
      [hasCloseButton](UI_Congratulations* d) { return d->init(hasCloseButton); });
}

bool UI_Congratulations::init(bool hasCloseButton) {
  if (!Layer::init()) return false;
  hasCloseButton_ = hasCloseButton;
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_tck_5.png";
  if (!DialogFrame::build(this, style, parts)) return false;
  panel_ = parts.panel;
  const Size p = panel_->getContentSize();
  const float f = scaleFactor_;
  // The flag chooses the picture and the look of the OK button as well as the close button's
  // visibility; the OK callback is the same in both cases.
  DialogFrame::addPicture(panel_, hasCloseButton ? "ui_jbuz_7.png" : "ui_jbuz_2.png",
                          Vec2(0.5f * p.width, 306.0f * f));
  ok_ = hasCloseButton ? DialogFrame::makeButton("ui_un_3.png", "ui_un_4.png", this,
                                                 menuSelector(&UI_Congratulations::clickOK))
                       : DialogFrame::makeButton("ui_done_1.png", "ui_done_2.png", this,
                                                 menuSelector(&UI_Congratulations::clickOK));
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&UI_Congratulations::clickClose));
  // The close button is required even when it will be hidden, so the getters of a finished set-up
  // and the menu below can count on both buttons.
  if (ok_ == nullptr || close_ == nullptr) return false;
  ok_->setPosition(0.5f * p.width, 124.0f * f);
  close_->setPosition(p.width - 0.55f * close_->getContentSize().width,
                      p.height - 0.5f * close_->getContentSize().height);
  // Without the flag, OK is the only button the player can use.
  close_->setVisible(hasCloseButton);
  DialogFrame::addMenu(panel_, {ok_, close_});
  // Runs loadCB a single time after a delay of half a second, apart from the building of the
  // panel.
  scheduleOnce(&UI_Congratulations::loadCB, 0.5f);
  return true;
}

void UI_Congratulations::clickOK(Ref* /*sender*/) {
  // Read before the close, which can free the dialog and the member with it.
  UI_CongratulationsDelegate* delegate = delegate_;
  DialogFrame::close(this, kClickSound);
  if (delegate != nullptr) delegate->okCongratulationsAlert();
}

void UI_Congratulations::clickClose(Ref* /*sender*/) {
  UI_CongratulationsDelegate* delegate = delegate_;
  DialogFrame::close(this, kClickSound);
  if (delegate != nullptr) delegate->closeCongratulationsAlert();
}

void UI_Congratulations::loadCB(float /*dt*/) { QKSpread::loadChartBoost(true); }
