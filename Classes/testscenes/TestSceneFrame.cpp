/*
 * Holds the set-up steps that test scenes share: a quit button and title, skeletons that log their
 * events, a touch listener and a debug cycle. The functions keep no state of their own; what they
 * make is attached to the layer or skeleton passed in. The builders report failure by false or
 * null, which the caller must test before going on.
 */
#include "testscenes/TestSceneFrame.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"

bool TestSceneFrame::addQuitButton(engine::Layer* layer, engine::SEL_MenuHandler handler) {
  auto* close = engine::MenuItemImage::create("CloseNormal.png", "CloseSelected.png", layer, handler);
  if (close == nullptr) return false;
  engine::Director* director = engine::Director::getInstance();
  const engine::Vec2 origin = director->getVisibleOrigin();
  const engine::Size visible = director->getVisibleSize();
  const engine::Size item = close->getContentSize();
  // Half the item's size in from the lower right corner: with the origin at 0, a visible area of
  // 960 by 640 and an item of 40 by 40, this is (940, 20).
  close->setPosition(origin.x + visible.width - item.width / 2, origin.y + item.height / 2);
  // The null pointer ends the variable list of items.
  engine::Menu* menu = engine::Menu::create(close, nullptr);
  if (menu == nullptr) return false;
  menu->setPosition(engine::Vec2(0, 0));
  layer->addChild(menu, 1);
  return true;
}

bool TestSceneFrame::addTitleLabel(engine::Layer* layer) {
  engine::Label* label = engine::Label::createWithTTF("Hello World", "fonts/Marker Felt.ttf", 24);
  if (label == nullptr) return false;
  engine::Director* director = engine::Director::getInstance();
  const engine::Vec2 origin = director->getVisibleOrigin();
  const engine::Size visible = director->getVisibleSize();
  label->setPosition(origin.x + visible.width / 2,
                     origin.y + visible.height - label->getContentSize().height);
  layer->addChild(label, 1);
  return true;
}

bool TestSceneFrame::addQuitButtonAndTitle(engine::Layer* layer, engine::SEL_MenuHandler handler) {
  // The title is tried only after the button succeeded; if the title fails, the button is already
  // on the layer.
  return addQuitButton(layer, handler) && addTitleLabel(layer);
}

engine::SkeletonNode* TestSceneFrame::loadSkeleton(const std::string& file, const std::string& atlas) {
  engine::SkeletonNode* skeleton = engine::SkeletonNode::createWithFile(file, atlas, 1);
  if (skeleton != nullptr) addLoggingListeners(skeleton);
  return skeleton;
}

engine::SkeletonNode* TestSceneFrame::loadScrubbedFigure(engine::Layer* layer) {
  engine::SkeletonNode* skeleton = loadSkeleton("armature/spineboy.json", "armature/spineboy.atlas");
  if (skeleton == nullptr) return nullptr;
  skeleton->setAnimation(0, "run", true);
  // Poses the figure at time zero. No update is scheduled here, so the pose moves on only when the
  // caller advances it.
  skeleton->advance(0);
  skeleton->setPosition(engine::Director::getInstance()->getWinSize().width / 2, 200);
  layer->addChild(skeleton, 0);
  return skeleton;
}

void TestSceneFrame::addLoggingListeners(engine::SkeletonNode* skeleton) {
  // The listeners live in the node, so the raw pointer never outlives it.
  skeleton->setStartListener([skeleton](int track) {
    // The track may have no current entry; an empty name is then logged.
    engine::TrackEntry* entry = skeleton->getCurrent(track);
    engine::log("%d start: %s", track, entry != nullptr ? entry->getAnimationName().c_str() : "");
  });
  skeleton->setEndListener([](int track) { engine::log("%d end", track); });
  skeleton->setCompleteListener(
      [](int track, int loopCount) { engine::log("%d complete: %d", track, loopCount); });
  skeleton->setEventListener([](int track, const engine::SkeletonEvent& event) {
    engine::log("%d event: %s, %d, %f, %s", track, event.data->name.c_str(), event.intValue,
                static_cast<double>(event.floatValue), event.stringValue.c_str());
  });
}

void TestSceneFrame::claimTouches(engine::Layer* layer, std::function<void(engine::Touch*)> began) {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  // Other listeners still receive the touch, so buttons and sprites in the scene keep working.
  listener->setSwallowTouches(false);
  listener->onTouchBegan = [began](engine::Touch* touch, engine::Event*) {
    // Callers may pass no function, and calling an empty std::function throws. The touch is
    // claimed either way.
    if (began) began(touch);
    return true;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                layer);
}

// The node's own settings hold the place in the cycle. From bones hidden at speed 1, the first
// call shows the bones, the second slows time to 0.3, and the third restores speed 1 and hides
// them again.
void TestSceneFrame::debugCycle(engine::SkeletonNode* skeleton) {
  if (!skeleton->getDebugBonesEnabled()) {
    skeleton->setDebugBonesEnabled(true);
  } else if (skeleton->getTimeScale() == 1) {
    skeleton->setTimeScale(0.3f);
  } else {
    skeleton->setTimeScale(1);
    skeleton->setDebugBonesEnabled(false);
  }
}

void TestSceneFrame::quit() { engine::Director::getInstance()->end(); }
