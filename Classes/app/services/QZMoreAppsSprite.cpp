/*
 * Puts one pulsing button in a node and passes its taps to the Java side. When the button cannot
 * be made the node stays empty but still counts as a success, so its owner can place it as usual.
 * moreButton_ tells the two cases apart and is tested before use.
 */
#include "app/services/QZMoreAppsSprite.h"

#include "app/bridge/QKAD.h"
#include "app/bridge/QKSpread.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

QZMoreAppsSprite* QZMoreAppsSprite::create() {
  return engine::createAutoreleased<QZMoreAppsSprite>(
      [](QZMoreAppsSprite* button) { return button->init(); });
}

bool QZMoreAppsSprite::init() {
  using namespace engine;
  Node::init();
  MenuItemImage* item = MenuItemImage::create("common/ui_btnn_1.png", "common/ui_btnn_2.png", this,
                                              menuSelector(&QZMoreAppsSprite::toMore));
  Menu* menu = item != nullptr ? Menu::createWithItem(item) : nullptr;
  if (menu == nullptr) {
    logError("QZMoreAppsSprite: the more-apps button could not be made");
    return true;
  }
  item->setPosition(Vec2(0, 0));
  menu->setPosition(Vec2(0, 0));
  menu->setAnchorPoint(Vec2(0, 0));
  addChild(menu);
  // Set only once the menu is a child, so a pointer that is not null names an item held by this
  // node's tree.
  moreButton_ = item;
  // 1.2, 1.0, 0.8, 1.0 in 0.1 s steps, then 2 s still: a 2.4 s cycle from full size.
  item->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.8f),
                       ScaleTo::create(0.1f, 1.0f), DelayTime::create(2.0f), nullptr)));
  return true;
}

engine::Size QZMoreAppsSprite::getContentSize() {
  return moreButton_ != nullptr ? moreButton_->getContentSize() : engine::Size();
}

void QZMoreAppsSprite::toMore(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect("sub_button.mp3", false, 1.f, 0.f, 1.f);
  QKSpread::showMoreApp();
}

void QZMoreAppsSprite::setMoreAppsMenu(float /*dt*/) {
  // Asked afresh on each call, so the button can come back as well as go. init() leaves it visible
  // until the first call.
  if (moreButton_ != nullptr) moreButton_->setVisible(QKAD::hasMoreApps());
}
