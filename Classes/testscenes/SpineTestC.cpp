/*
 * Loops one animation and lets a touch change the figure's look in two independent ways: the
 * shared debug cycle moves on by one step, and changeDress swaps an attachment.
 */
#include "testscenes/SpineTestC.h"

#include <string>

#include "engine/scene/Director.h"
#include "engine/services/Random.h"
#include "testscenes/TestSceneFrame.h"

engine::Scene* SpineTestC::createScene() { return TestSceneFrame::createScene<SpineTestC>(); }

SpineTestC* SpineTestC::create() { return engine::createAutoreleased<SpineTestC>(); }

bool SpineTestC::init() {
  if (!engine::Layer::init()) return false;
  if (!TestSceneFrame::addQuitButtonAndTitle(this, engine::menuSelector(&SpineTestC::menuCloseCallback)))
    return false;
  skeleton = TestSceneFrame::loadSkeleton("ipad/armature/skeleton_2.json", "ipad/armature/three.atlas");
  if (skeleton == nullptr) return false;
  skeleton->setAnimation(0, "hug", true);
  skeleton->setPosition(engine::Director::getInstance()->getWinSize().width / 2, 200);
  addChild(skeleton, 0);
  skeleton->scheduleUpdate();
  TestSceneFrame::claimTouches(this, [this](engine::Touch*) {
    TestSceneFrame::debugCycle(skeleton);
    changeDress();
  });
  return true;
}

void SpineTestC::changeDress() {
  // The remainder 0 to 3 becomes 1 to 4: a draw of 7 leaves 3 and picks "dress_4". The slot is
  // "dress_5" whatever the draw; only the attachment in it changes.
  const long dress = engine::lrand48() % 4 + 1;
  // A dress the skeleton lacks leaves the slot as it was.
  skeleton->setAttachment("dress_5", "dress_" + std::to_string(dress));
}

void SpineTestC::menuCloseCallback(engine::Ref*) { TestSceneFrame::quit(); }
