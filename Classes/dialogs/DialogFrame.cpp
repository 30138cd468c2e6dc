/*
 * Builds the shared frame of the modal dialogs and offers the steps they add to it. build makes
 * the three parts, attaches them only when all exist, and hands back the panel, on which the
 * dialog places pictures and one menu in the panel's own coordinates. Button handlers end in
 * close, after which a dialog may open another through openOnRunningScene. No state is kept
 * between calls.
 */
#include "dialogs/DialogFrame.h"

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"

using namespace engine;

QZUI::QZPopLayer* DialogFrame::makePopLayer() {
  QZUI::QZPopLayer* pop = QZUI::QZPopLayer::create();
  if (pop == nullptr) return nullptr;
  pop->setIsSelfDismiss(false);  // only the dialog's own buttons close it
  return pop;
}

LayerColor* DialogFrame::makeDim(float seconds, bool windowSized) {
  const Size win = Director::getInstance()->getWinSize();
  const float W = kSizeDevice.width;
  const float H = kSizeDevice.height;
  // The window's shape is carried over to the design width. If W is 640, H is 960 and the window
  // is 320 x 568, high is 1136 and the bottom lies at 960 - 1136 = -176, so the top edge still
  // meets H. A window of no width falls back to H.
  const float high = win.width > 0 ? W * win.height / win.width : H;
  LayerColor* dim = windowSized ? LayerColor::create(Color4B(0, 0, 0, 0), win.width, win.height)
                                : LayerColor::create(Color4B(0, 0, 0, 0), W, high);
  if (dim == nullptr) return nullptr;
  dim->setOpacity(0);
  dim->setPosition(0, windowSized ? 0 : H - high);
  dim->runAction(FadeTo::create(seconds, kDimOpacity));
  return dim;
}

void DialogFrame::popIn(Node* panel, float seconds) {
  // The small scale is set at once, so the panel is never drawn at full size before the action's
  // first step.
  panel->setScale(kPopInStart);
  panel->runAction(ScaleTo::create(seconds, 1.0f));
}

bool DialogFrame::build(Node* dialog, const DialogFrameStyle& style, DialogFrameParts& parts) {
  parts.popLayer = makePopLayer();
  parts.dim = makeDim(style.dimFade, style.windowSizedDim);
  parts.panel = Sprite::create(style.panel);
  // The check comes before any addChild, so a failure leaves the dialog without children. Some
  // fields of parts may then be set, but none of them is attached.
  if (parts.popLayer == nullptr || parts.dim == nullptr || parts.panel == nullptr) {
    logError("DialogFrame: cannot build the frame of \"%s\"", style.panel.c_str());
    return false;
  }
  // The dimming layer goes in before the panel at the same z, which keeps the panel on top.
  parts.popLayer->addChild(parts.dim);
  parts.panel->setAnchorPoint(Vec2(0.5f, 0.5f));
  parts.panel->setPosition(0.5f * kSizeDevice.width, style.panelHeight * kSizeDevice.height);
  popIn(parts.panel, style.popIn);
  parts.popLayer->addChild(parts.panel);
  dialog->addChild(parts.popLayer);
  return true;
}

Sprite* DialogFrame::addPicture(Node* panel, const std::string& file, Vec2 at, int z) {
  Sprite* picture = Sprite::create(file);
  if (picture == nullptr) {
    logError("DialogFrame: no picture \"%s\"", file.c_str());
    return nullptr;
  }
  picture->setPosition(at);
  panel->addChild(picture, z);
  return picture;
}

MenuItemImage* DialogFrame::makeButton(const std::string& normal, const std::string& pressed, Ref* target,
                                       SEL_MenuHandler handler) {
  MenuItemImage* item = MenuItemImage::create(normal, pressed, target, handler);
  if (item == nullptr) logError("DialogFrame: no button \"%s\"", normal.c_str());
  return item;
}

Vec2 DialogFrame::corner(const Node* panel) {
  const Size p = panel->getContentSize();
  // A panel of 600 x 400 gives (582, 388).
  return Vec2(0.97f * p.width, 0.97f * p.height);
}

Menu* DialogFrame::addMenu(Node* panel, std::initializer_list<MenuItemImage*> items, int z) {
  Menu* menu = Menu::create();
  if (menu == nullptr) return nullptr;
  for (MenuItemImage* item : items)
    if (item != nullptr) menu->addChild(item);
  // With the menu at the panel's origin, item positions such as corner() read directly as points
  // of the panel.
  menu->setPosition(0, 0);
  panel->addChild(menu, z);
  return menu;
}

void DialogFrame::playClick(const char* clickSound) { AudioEngine::getInstance()->playEffect(clickSound); }

void DialogFrame::close(Node* dialog, const char* clickSound) {
  playClick(clickSound);
  dialog->removeFromParentAndCleanup(true);
}

bool DialogFrame::openOnRunningScene(Node* dialog, int z, const char* what) {
  Scene* running = Director::getInstance()->getRunningScene();
  // A null dialog is accepted, so the result of a create() can be passed in unchecked.
  if (dialog == nullptr || running == nullptr) {
    logError("DialogFrame: %s not opened", what);
    return false;
  }
  running->addChild(dialog, z);
  return true;
}
