/*
 * Gives scene layers ready-made buttons and tracks the current scene in a global pointer. Each
 * button is one item in its own menu, and a press calls a virtual method of the scene, so a
 * derived scene can change the reaction. The gift press asks the installed factory for a scene and
 * pushes it on the director.
 */
#include "app/base/QZIAPScene.h"

#include "app/bridge/QKSpread.h"
#include "app/toolkit/QZUtilities.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

QZIAPScene* gCurIAP = nullptr;

namespace {

constexpr float kButtonStartScale = 0.1f;

QZIAPScene::CatalogueFactory gCatalogueFactory = nullptr;  // what the gift button pushes

// 1.2, 1.0, 0.8, 1.0 in 0.1 s steps, then 2 s still: one 2.4 s cycle, for ever.
void runPulse(engine::Node* item) {
  using namespace engine;
  // The first step grows the item from 0.1 to 1.2; later cycles start from the 1.0 the previous
  // one ended on.
  item->setScale(kButtonStartScale);
  item->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.8f),
                       ScaleTo::create(0.1f, 1.0f), DelayTime::create(2.0f), nullptr)));
}

// The item alone in a new menu at the origin of the parent.
engine::MenuItemImage* addInOwnMenu(engine::Node* parent, const char* picture,
                                    const engine::MenuCallback& pressed) {
  using namespace engine;
  if (parent == nullptr) {
    logError("QZIAPScene: no layer for the button %s", picture);
    return nullptr;
  }
  MenuItemImage* item = MenuItemImage::create(picture, picture, pressed);
  // A null item skips the menu, so the single test below covers both failures.
  Menu* menu = item != nullptr ? Menu::createWithItem(item) : nullptr;
  if (menu == nullptr) {
    logError("QZIAPScene: the button %s could not be made", picture);
    return nullptr;
  }
  // With the menu at the parent's origin, the position a caller gives the returned item reads as
  // parent coordinates.
  menu->setAnchorPoint(Vec2(0, 0));
  menu->setPosition(Vec2(0, 0));
  parent->addChild(menu, 0);
  return item;
}

}  // namespace

QZIAPScene::~QZIAPScene() {
  // Another scene may have been recorded since, and its record must survive this one's death.
  if (gCurIAP == this) gCurIAP = nullptr;
}

bool QZIAPScene::init() {
  if (!QZKeyPadScence::init()) return false;
  gCurIAP = this;
  return true;
}

void QZIAPScene::onEnter() {
  QZKeyPadScence::onEnter();
  // Recorded again because a scene pushed on top may have taken the record; coming back to this
  // one runs onEnter but not init.
  gCurIAP = this;
}

void QZIAPScene::setCurrentIAPScene() { gCurIAP = this; }

void QZIAPScene::showPrivacyPolicy() { QKSpread::showPrivacyPolicy(); }

engine::MenuItemImage* QZIAPScene::addPrivacyPolicyButton(engine::Node* node) {
  // The callback holds a bare this, so the node given must not outlive this scene with the button
  // still in it. The same goes for the other two buttons.
  return addInOwnMenu(node, "common/privacy.png", [this](engine::Ref*) { showPrivacyPolicy(); });
}

engine::MenuItemImage* QZIAPScene::addMiniGameButton(engine::Layer* layer) {
  engine::MenuItemImage* item =
      addInOwnMenu(layer, "common/ui_gift.png", [this](engine::Ref* sender) { showMiniGames(sender); });
  if (item != nullptr) runPulse(item);
  // Runs even when no button could be made.
  engine::AudioEngine::getInstance()->stopAllEffects();
  return item;
}

void QZIAPScene::showMiniGames(engine::Ref* /*sender*/) {
  // A true answer ends the press here, before any sound is stopped or a catalogue is built.
  if (QZUtilities::doWithTiLiNotEnough()) return;
  engine::AudioEngine::getInstance()->stopAllEffects();
  engine::Scene* catalogue = gCatalogueFactory != nullptr ? gCatalogueFactory() : nullptr;
  if (catalogue == nullptr) {
    engine::logError("QZIAPScene: the mini-game catalogue could not be built");
    return;
  }
  engine::Director::getInstance()->pushScene(catalogue);
}

void QZIAPScene::setCatalogueFactory(CatalogueFactory factory) { gCatalogueFactory = factory; }

engine::MenuItemImage* QZIAPScene::addBatteryButton(engine::Layer* layer) {
  engine::MenuItemImage* item =
      addInOwnMenu(layer, "ui_battery_icon.png", [this](engine::Ref* sender) { showBatteryAlert(sender); });
  if (item != nullptr) runPulse(item);
  return item;
}

void QZIAPScene::showBatteryAlert(engine::Ref* /*sender*/) { QKSpread::showChargingBoostAlert(); }
