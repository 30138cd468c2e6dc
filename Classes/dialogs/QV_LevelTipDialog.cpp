#include "dialogs/QV_LevelTipDialog.h"

#include "app/toolkit/QZPopLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

QV_LevelTipDialog* QV_LevelTipDialog::create() { return engine::createAutoreleased<QV_LevelTipDialog>(); }

bool QV_LevelTipDialog::init() {
  using namespace engine;
  if (!Layer::init()) return false;
  const Size win = Director::getInstance()->getWinSize();

  QZUI::QZPopLayer* pop = QZUI::QZPopLayer::create();
  if (pop == nullptr) return false;
  pop->setIsSelfDismiss(false);  // only the buttons close the tip
  addChild(pop, 0);

  dim_ = LayerColor::create(Color4B(0, 0, 0, 0), win.width, win.height);
  if (dim_ == nullptr) return false;
  addChild(dim_, 1);
  dim_->runAction(FadeTo::create(0.3f, 150));

  panel_ = Sprite::create("ui_tck_3t.png");
  if (panel_ == nullptr) {
    logError("QV_LevelTipDialog: no panel picture");
    return false;
  }
  panel_->setPosition(win.width * 0.5f, win.height * 0.45f);
  panel_->setScale(0.3f);
  addChild(panel_, 2);
  panel_->runAction(ScaleTo::create(0.3f, 1.0f));

  const Size p = panel_->getContentSize();
  if (Sprite* heading = Sprite::create("ui_tips_t.png")) {
    heading->setPosition(p.width * 0.5f, p.height * 0.9f);
    panel_->addChild(heading, 1);
  }
  if (Sprite* picture = Sprite::create("ui_jbuz_3.png")) {
    picture->setPosition(p.width * 0.5f, p.height * 0.55f);
    panel_->addChild(picture, 1);
  }
  MenuItemImage* ok = MenuItemImage::create("ui_un_3 2.png", "ui_un_4 2.png", this,
                                            menuSelector(&QV_LevelTipDialog::okCallback));
  MenuItemImage* close = MenuItemImage::create("ui_gban_1.png", "ui_gban_2.png", this,
                                               menuSelector(&QV_LevelTipDialog::closeCallback));
  Menu* menu = Menu::create();
  if (menu == nullptr) return false;
  menu->setPosition(0, 0);
  // A button whose pictures are missing is left out (logged); the other still closes the tip.
  if (ok != nullptr) {
    ok->setPosition(p.width * 0.5f, p.height * 0.15f);
    menu->addChild(ok);
  } else {
    logError("QV_LevelTipDialog: no OK button pictures");
  }
  if (close != nullptr) {
    close->setPosition(p.width - close->getContentSize().width * 0.5f,
                       p.height - close->getContentSize().height * 0.5f);
    menu->addChild(close);
  } else {
    logError("QV_LevelTipDialog: no close button pictures");
  }
  panel_->addChild(menu, 2);
  return true;
}

void QV_LevelTipDialog::okCallback(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect("sub_button.wav");
  removeFromParentAndCleanup(true);
}

void QV_LevelTipDialog::closeCallback(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect("sub_button.wav");
  removeFromParentAndCleanup(true);
}
