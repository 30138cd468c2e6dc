/*
 * Builds a test layer with a horizontal row of number labels near the top of the screen. The
 * static create functions lead to init, which hides the ad, makes one menu item per entry of
 * kAges, lays out the menu and finally claims touches. A label, item or menu that cannot be made
 * ends init with false, before anything is added to the layer.
 */
#include "testscenes/HelloWorld.h"

#include <cstdlib>
#include <vector>

#include "app/bridge/QKAD.h"
#include "engine/scene/Director.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "testscenes/TestSceneFrame.h"

namespace {
const char* const kAges[] = {"01", "03", "06", "12", "18", "22", "26", "29", "30"};
}

engine::Scene* HelloWorld::createScene() { return TestSceneFrame::createScene<HelloWorld>(); }

HelloWorld* HelloWorld::create() { return engine::createAutoreleased<HelloWorld>(); }

bool HelloWorld::init() {
  if (!engine::Layer::init()) return false;
  QKAD::showAD(false);
  std::vector<engine::MenuItem*> items;
  for (const char* age : kAges) {
    engine::Label* label = engine::Label::createWithSystemFont(age, "", 32);
    if (label == nullptr) return false;
    auto* item =
        engine::MenuItemLabel::create(label, this, engine::menuSelector(&HelloWorld::menuSelectAgeCallback));
    if (item == nullptr) return false;
    // The tag carries the label's number as an int, so "01" becomes 1 and "30" stays 30.
    item->setTag(std::atoi(age));
    items.push_back(item);
  }
  engine::Menu* menu = engine::Menu::createWithArray(items);
  if (menu == nullptr) return false;
  menu->alignItemsHorizontallyWithPadding(20);
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  // Centred across the visible width, 40 units below the visible height.
  menu->setPosition(visible.width / 2, visible.height - 40);
  addChild(menu, 0);
  TestSceneFrame::claimTouches(this);
  return true;
}

void HelloWorld::menuCloseCallback(engine::Ref*) { TestSceneFrame::quit(); }
void HelloWorld::menuSelectAgeCallback(engine::Ref*) {}
void HelloWorld::menuConditionCallback(engine::Ref*) {}
void HelloWorld::createPrincess(int) {}
void HelloWorld::testFunc(engine::Node*) {}
