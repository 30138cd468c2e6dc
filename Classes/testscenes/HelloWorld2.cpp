/*
 * Runs a small state machine on a skeleton. changeStateWithCondition follows a condition from the
 * current state to a target name in the plist table and starts the target's animation; the start
 * listener set in init then makes that target current, so the two halves only work together.
 * Touches take a separate path through hitTest, which measures the balloon slot afresh each time
 * and compares the box with the touch in layer space.
 */
#include "testscenes/HelloWorld2.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "testscenes/TestSceneFrame.h"

engine::Scene* HelloWorld2::createScene() { return TestSceneFrame::createScene<HelloWorld2>(); }

HelloWorld2* HelloWorld2::create() { return engine::createAutoreleased<HelloWorld2>(); }

bool HelloWorld2::init() {
  if (!engine::Layer::init()) return false;
  if (!TestSceneFrame::addQuitButtonAndTitle(this, engine::menuSelector(&HelloWorld2::menuCloseCallback)))
    return false;
  // A missing or broken table is logged by the reader and leaves every transition without effect.
  if (engine::readPropertyList("StateChange.plist", stateTable))
    for (const engine::PlistValue::Entry& entry : stateTable.entries())
      engine::log("%s: %s", entry.first.c_str(), entry.second.description().c_str());

  skeleton = engine::SkeletonNode::createWithFile("ipad/armature/princess_1.json",
                                                  "ipad/armature/princess_1.atlas", 1);
  if (skeleton == nullptr) return false;
  // After init this is the only place that writes currentState, so a target without an entry in
  // the table, for which no animation is set, leaves the old state in force.
  skeleton->setStartListener([this](int) { currentState = nextState; });
  skeleton->setEndListener([](int) {});
  skeleton->setCompleteListener([](int, int) {});
  skeleton->setEventListener([](int, const engine::SkeletonEvent&) {});
  // This name is itself looked up in the table: without a top-level "none" entry the first
  // transition returns at once.
  currentState = "none";
  skeleton->setDebugSlotsEnabled(true);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  skeleton->setPosition(win.width / 2, 200);
  addChild(skeleton, 0);
  TestSceneFrame::claimTouches(this, [this](engine::Touch* touch) { hitTest(touch); });

  VQTouchableSprite* sprite = VQTouchableSprite::create("CloseNormal.png");
  if (sprite == nullptr) return false;
  addChild(sprite, 100);
  sprite->setDelegate(this);
  sprite->setPosition(win.width * 0.1f, 50);
  sprite->setTouchEnabled(true);
  sprite->setScale(2.0f);
  return true;
}

// Say "none" maps "tap" to "idle", and "idle" holds the animation "stand" with loop true: the
// condition "tap" sets nextState to "idle" and loops "stand" on track 0. Without a "loop" key it
// plays once.
void HelloWorld2::changeStateWithCondition(std::string condition) {
  const engine::PlistValue* state = stateTable.find(currentState);
  if (state == nullptr) return;
  const engine::PlistValue* target = state->find(condition);
  if (target == nullptr) return;
  nextState = target->asString();
  const engine::PlistValue* next = stateTable.find(nextState);
  if (next == nullptr) return;
  const engine::PlistValue* loop = next->find("loop");
  // The start listener copies nextState into currentState as the animation is set.
  skeleton->setAnimation(0, next->text("animation_name"), loop != nullptr && loop->asBool(false));
}

engine::Vec2 HelloWorld2::getLocationByTouchesInNode(engine::Touch* touch, engine::Node* node) const {
  const engine::Vec2 gl = engine::Director::getInstance()->convertToGL(touch->getLocationInView());
  return node->convertToNodeSpace(gl);
}

void HelloWorld2::hitTest(engine::Touch* touch) {
  engine::Slot* slot = skeleton->findSlot("one_balloon_body");
  if (slot == nullptr || slot->attachment == nullptr) return;
  std::vector<float> v;
  // Two floats make one vertex, and the box below starts from v[0] and v[1].
  if (!skeleton->getSkeleton().computeWorldVertices(*slot, v) || v.size() < 2) return;
  float minX = v[0], maxX = v[0], minY = v[1], maxY = v[1];
  // The floats are x, y pairs: 10, 20, 40, 5 gives x from 10 to 40 and y from 5 to 20, a box of 30
  // by 15.
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
    minX = std::min(minX, v[i]);
    maxX = std::max(maxX, v[i]);
    minY = std::min(minY, v[i + 1]);
    maxY = std::max(maxY, v[i + 1]);
  }
  // Only the origin changes space; the size stays in skeleton units.
  const engine::Vec2 origin = convertToNodeSpace(skeleton->convertToWorldSpace(engine::Vec2(minX, minY)));
  const engine::Rect box(origin.x, origin.y, maxX - minX, maxY - minY);
  if (box.containsPoint(getLocationByTouchesInNode(touch, this)))
    engine::log("------  Touche Attachment %s", slot->attachment->name.c_str());
}

void HelloWorld2::menuCloseCallback(engine::Ref*) { TestSceneFrame::quit(); }
