/*
 * Plays one looping swimming animation at a time and lets a row of text buttons choose it. One
 * table drives everything: a row's index becomes its button's tag in init, and the callback turns
 * the tag back into an animation through strokeAnimation.
 */
#include "testscenes/SpineTestB.h"

#include <vector>

#include "engine/scene/Director.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "testscenes/TestSceneFrame.h"

namespace {

struct Stroke {
  const char* button;
  const char* animation;
};
// The order here is both the order of the buttons and the meaning of the tags: tag 2 is the third
// row and plays "swim_yangyong". A row added here gets its button without further changes.
const Stroke kStrokes[] = {
    {"自由泳", "swim_ziyouyong"},  // freestyle
    {"蛙泳", "swim_wayong"},       // breaststroke
    {"仰泳", "swim_yangyong"},     // backstroke
    {"蝶泳", "swim_dieyong"},      // butterfly
};
constexpr int kStrokeCount = sizeof kStrokes / sizeof kStrokes[0];

}  // namespace

engine::Scene* SpineTestB::createScene() { return TestSceneFrame::createScene<SpineTestB>(); }

SpineTestB* SpineTestB::create() { return engine::createAutoreleased<SpineTestB>(); }

// The range test comes before the array access, so a tag that belongs to no row yields null.
const char* SpineTestB::strokeAnimation(int tag) {
  return tag >= 0 && tag < kStrokeCount ? kStrokes[tag].animation : nullptr;
}

bool SpineTestB::init() {
  if (!engine::Layer::init()) return false;
  skeleton = TestSceneFrame::loadSkeleton("Skeletal_animation/swim/skeleton.json",
                                          "Skeletal_animation/swim/swim.atlas");
  if (skeleton == nullptr) return false;
  skeleton->setSkin("rw1");
  skeleton->setAnimation(0, "yongyi_0_normal", true);
  // Applies the animation's first pose without moving time on, so the figure is already posed
  // before its first scheduled update.
  skeleton->advance(0);
  skeleton->scheduleUpdate();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  skeleton->setPosition(win.width / 2, 300);
  addChild(skeleton, 0);

  std::vector<engine::MenuItem*> items;
  for (int tag = 0; tag < kStrokeCount; ++tag) {
    engine::Label* label = engine::Label::createWithSystemFont(kStrokes[tag].button, "", 32);
    if (label == nullptr) return false;
    auto* item = engine::MenuItemLabel::create(label, this,
                                               engine::menuSelector(&SpineTestB::menuChangeClothesCallback));
    if (item == nullptr) return false;
    item->setTag(tag);
    items.push_back(item);
  }
  engine::Menu* menu = engine::Menu::createWithArray(items);
  if (menu == nullptr) return false;
  menu->alignItemsHorizontallyWithPadding(20);
  menu->setPosition(win.width * 0.5f, win.height - 140);
  addChild(menu, 1);
  return true;
}

void SpineTestB::menuChangeClothesCallback(engine::Ref* sender) {
  // Bones and slots that the new stroke doesn't animate would otherwise keep what the last one
  // left in them. This happens before the sender is examined, so an unknown sender still resets
  // the pose, while the animation already set stays on the track.
  skeleton->setToSetupPose();
  auto* item = dynamic_cast<engine::Node*>(sender);
  const char* animation = item != nullptr ? strokeAnimation(item->getTag()) : nullptr;
  if (animation != nullptr) skeleton->setAnimation(0, animation, true);
}
