/*
 * Builds the pause panel on DialogFrame with close, home and share buttons, and fails the set-up
 * if one of them cannot be made. Share is the one action with a second step: it saves a picture
 * first and opens the share sheet from the save's callback.
 */
#include "dialogs/UI_PauseMenuLayer.h"

#include <string>

#include "app/bridge/QKSharers.h"
#include "app/toolkit/QZUtilities.h"
#include "dialogs/DialogFrame.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameSharedService.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.mp3";
}

UI_PauseMenuLayer* UI_PauseMenuLayer::create(UI_PauseMenuDelegate* delegate) {
  return createAutoreleased<UI_PauseMenuLayer>(
      [delegate](UI_PauseMenuLayer* d) { return d->init(delegate); });
}

bool UI_PauseMenuLayer::init(UI_PauseMenuDelegate* delegate) {
  if (!Layer::init()) return false;
  delegate_ = delegate;
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_tk_mbk.png";
  style.windowSizedDim = true;
  if (!DialogFrame::build(this, style, parts)) return false;
  popLayer_ = parts.popLayer;
  Sprite* panel = parts.panel;
  const Size p = panel->getContentSize();
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&UI_PauseMenuLayer::goBack));
  home_ = DialogFrame::makeButton("ui_tk_home_1.png", "ui_tk_home_2.png", this,
                                  menuSelector(&UI_PauseMenuLayer::clickHomeCallback));
  share_ = DialogFrame::makeButton("ui_tk_share_1.png", "ui_tk_share_2.png", this,
                                   menuSelector(&UI_PauseMenuLayer::clickShareCallback));
  if (close_ == nullptr || home_ == nullptr || share_ == nullptr) return false;
  close_->setPosition(535, 627);
  DialogFrame::addMenu(panel, {close_});
  // Home and share get a menu apart from close, because the vertical alignment below places every
  // item of its menu and would pull close out of its corner.
  Menu* buttons = DialogFrame::addMenu(panel, {home_, share_});
  if (buttons == nullptr) return false;
  // The alignment sets the two items' places inside the menu, so only the menu itself is
  // positioned on the panel.
  buttons->alignItemsVerticallyWithPadding(10);
  buttons->setPosition(0.5f * p.width, 310);
  return true;
}

void UI_PauseMenuLayer::clickHomeCallback(Ref* /*sender*/) { DialogFrame::playClick(kClickSound); }

void UI_PauseMenuLayer::clickShareCallback(Ref* /*sender*/) {
  DialogFrame::playClick(kClickSound);
  // The sheet needs the full path, which is known only in the callback. The lambda captures
  // nothing, so it does not depend on this menu still being there when it runs.
  QZUtilities::saveScreenToFile(
      kScreenshot, &GameSharedService::getGameInstance()->getScreenShotNodes(),
      [](const std::string& fullPath) { QKSharers::showNativeShareUI("", fullPath.c_str()); });
}

void UI_PauseMenuLayer::goBack(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
