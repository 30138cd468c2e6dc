/*
 * Builds the shortcut dialog and turns its two buttons into actions. init() stacks dim, touch
 * blocker and panel in that order, with both menus inside the panel so that they grow with it.
 * Either button ends in the delegate's onRemoveDialog; OK first asks for the shortcut, tells the
 * observers and stores the flag. A failure of any part but the dim makes init() return false.
 */
#include "app/services/QZAddShortcutLayer.h"

#include "app/bridge/QKAD.h"
#include "app/bridge/QKSpread.h"
#include "app/toolkit/QZPopLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "state/AppServiceStore.h"

namespace {

constexpr float kAppearSeconds = 0.2f;
// Out of 255, so the dim ends at about 59 percent black.
constexpr uint8_t kDimOpacity = 150;
const engine::Vec2 kCloseOffset(236, 268);  // from the panel's centre
const engine::Vec2 kOkOffset(0, -165);

// A one-item menu at `position` in the panel; null (logged) when the picture is missing.
engine::Menu* buttonMenu(const char* normal, const char* selected, engine::Ref* target,
                         engine::SEL_MenuHandler handler, const engine::Vec2& position) {
  engine::MenuItemImage* item = engine::MenuItemImage::create(normal, selected, target, handler);
  engine::Menu* menu = item != nullptr ? engine::Menu::createWithItem(item) : nullptr;
  if (menu == nullptr) {
    engine::logError("QZAddShortcutLayer: no button %s", normal);
    return nullptr;
  }
  item->setPosition(0, 0);
  menu->setPosition(position);
  return menu;
}

}  // namespace

QZAddShortcutLayer* QZAddShortcutLayer::create() { return engine::createAutoreleased<QZAddShortcutLayer>(); }

engine::Scene* QZAddShortcutLayer::scene() {
  engine::Scene* scene = engine::Scene::create();
  QZAddShortcutLayer* layer = create();
  // Without a layer the caller gets an empty scene, without a scene null. No delegate is set here,
  // so neither button takes the dialog down until one is.
  if (scene == nullptr || layer == nullptr) return scene;
  scene->addChild(layer, 0);
  return scene;
}

bool QZAddShortcutLayer::init() {
  if (!engine::Layer::init()) return false;
  delegate_ = nullptr;
  winSize_ = engine::Director::getInstance()->getWinSize();
  const float w = winSize_.width;
  const float h = winSize_.height;

  if (engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), w, h)) {
    dim->setPosition(0, 0);
    addChild(dim);
    dim->runAction(engine::FadeTo::create(kAppearSeconds, kDimOpacity));
  }

  popLayer_ = QZUI::QZPopLayer::create();
  if (popLayer_ == nullptr) {
    // Without the blocker the scene below would take the touches meant for the dialog.
    engine::logError("QZAddShortcutLayer: no touch blocker");
    return false;
  }
  popLayer_->setIsSelfDismiss(false);
  addChild(popLayer_);

  engine::Sprite* panel = engine::Sprite::create("shortcut/ui_tkt.png");
  if (panel == nullptr) {
    engine::logError("QZAddShortcutLayer: no panel shortcut/ui_tkt.png");
    return false;
  }
  panel->setPosition(w / 2, h / 2);
  addChild(panel);
  panel->setScale(0);
  panel->runAction(engine::ScaleTo::create(kAppearSeconds, 1));

  const engine::Size panelSize = panel->getContentSize();
  const engine::Vec2 centre(panelSize.width / 2, panelSize.height / 2);
  // A child's position counts from the panel's lower left corner, hence the centre in the sum: a
  // panel of 600 by 700 puts the close button at (300 + 236, 350 + 268) = (536, 618) and OK at
  // (300, 350 - 165) = (300, 185).
  closeMenu_ =
      buttonMenu("shortcut/ui_gb.png", "shortcut/ui_gb.png", this,
                 engine::menuSelector(&QZAddShortcutLayer::menuCloseCallback), centre + kCloseOffset);
  okMenu_ = buttonMenu("shortcut/ui_btn_1.png", "shortcut/ui_btn_2.png", this,
                       engine::menuSelector(&QZAddShortcutLayer::menuDoneCallback), centre + kOkOffset);
  // A modal dialog missing a button could never be left: better no dialog at all.
  if (closeMenu_ == nullptr || okMenu_ == nullptr) return false;
  panel->addChild(closeMenu_);
  panel->addChild(okMenu_);
  return true;
}

void QZAddShortcutLayer::onEnter() { engine::Node::onEnter(); }

void QZAddShortcutLayer::menuCloseCallback(engine::Ref* /*sender*/) {
  if (delegate_ != nullptr) delegate_->onRemoveDialog();
}

void QZAddShortcutLayer::menuDoneCallback(engine::Ref* /*sender*/) {
  QKAD::logFlurryEvent("ClickZyphrOK");
  QKSpread::addToScreen();
  // Posted before the flag is stored, so an observer must not count on hasShortcut() being true
  // yet.
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_HIDE_ADD_SHORTCURT_MENU");
  AppServiceStore::writeHasShortcut();
  AppServiceStore::flush();
  // Comes last, since the delegate takes the dialog down and may drop the last hold on this layer:
  // no member may be used after it.
  menuCloseCallback(nullptr);
}
