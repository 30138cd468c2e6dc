/*
 * Shows a button that pops in, pulses and opens the shortcut dialog. A tap goes to QZAddShortcut
 * as a forced offer; the way back is a notification, posted when OK is tapped in the dialog, on
 * which the button shrinks to nothing. The node observes it from init() to its destructor, with or
 * without a button, so button_ is tested for null before use.
 */
#include "app/services/QZAddShortcutSprite.h"

#include "app/bridge/QKAD.h"
#include "app/services/QZAddShortcut.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

namespace {

// Must match, letter for letter, the text that QZAddShortcutLayer::menuDoneCallback posts.
constexpr const char* kHideNotification = "NOTIFICATION_HIDE_ADD_SHORTCURT_MENU";
constexpr const char* kButtonPicture = "shortcut/add_2_screen.png";

}  // namespace

QZAddShortcutSprite* QZAddShortcutSprite::create() {
  return engine::createAutoreleased<QZAddShortcutSprite>();
}

QZAddShortcutSprite::~QZAddShortcutSprite() {
  engine::NotificationCenter::getInstance()->removeObserver(this, kHideNotification);
}

bool QZAddShortcutSprite::init() {
  engine::Node::init();
  button_ = engine::MenuItemImage::create(kButtonPicture, kButtonPicture, this,
                                          engine::menuSelector(&QZAddShortcutSprite::openAddShortcutDiglog));
  engine::Menu* menu = button_ != nullptr ? engine::Menu::createWithItem(button_) : nullptr;
  if (menu == nullptr) {
    // The scenes lay out around it either way; an empty node is a harmless button.
    engine::logError("QZAddShortcutSprite: no button %s", kButtonPicture);
    // The item may exist with no menu to hold it, so the pointer must not be kept.
    button_ = nullptr;
  } else {
    button_->setPosition(0, 0);
    menu->setPosition(0, 0);
    menu->setAnchorPoint(engine::Vec2(0, 0));
    addChild(menu);

    using namespace engine;
    button_->setScale(0);
    // This action and the next run at once on the same scale. The pop-in ends after 0.5 + 0.2 +
    // 0.2 = 0.9 s, before the pulse first moves at 2 s; a pop-in longer than that would fight the
    // pulse.
    button_->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.2f, 1.1f),
                                        ScaleTo::create(0.2f, 1.0f), nullptr));
    button_->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(2.0f), ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f),
                         ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.1f, 1.0f), nullptr)));
    if (QZAddShortcut::getInstance()->hasShortcut()) button_->setVisible(false);
  }
  engine::NotificationCenter::getInstance()->addObserver(this, &QZAddShortcutSprite::hideAddShortcutMenu,
                                                         kHideNotification);
  return true;
}

const engine::Size& QZAddShortcutSprite::getContentSize() const {
  return button_ != nullptr ? button_->getContentSize() : engine::Node::getContentSize();
}

void QZAddShortcutSprite::openAddShortcutDiglog(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect("sub_button.mp3", false, 1.f, 0.f, 1.f);
  QKAD::logFlurryEvent("DisplayZyphrInterstitial");
  QZAddShortcut::getInstance()->showDialog(true);
}

void QZAddShortcutSprite::hideAddShortcutMenu(engine::Ref* /*sender*/) {
  if (button_ == nullptr) return;
  // The endless pulse would otherwise go on setting the scale against the shrinking.
  button_->stopAllActions();
  button_->runAction(engine::ScaleTo::create(0.3f, 0));
}
