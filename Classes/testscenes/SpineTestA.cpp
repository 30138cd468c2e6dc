/*
 * Queues a fixed list of animations behind a looping walk and makes a picture follow one bone.
 * init sets the mix times, starts the walk, then appends kQueue to the same track; from then on
 * the skeleton's own update moves the pose and this layer's update copies the bone's place to the
 * picture.
 */
#include "testscenes/SpineTestA.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "testscenes/TestSceneFrame.h"

namespace {

struct Queued {
  const char* animation;
  bool loop;
  float delay;
};
// Played in this order after the first walk. The first row also gets the "jumped!" listener, so a
// row put before it would take that over.
const Queued kQueue[] = {{"jump", false, 3}, {"run", true, 0},   {"walk", false, 5}, {"run", false, 0},
                         {"jump", false, 0}, {"walk", false, 0}, {"run", true, 0}};
// A mix is set for one direction, so the three animations need all 3 x 2 = 6 ordered pairs.
const char* const kMixes[][2] = {{"walk", "jump"}, {"jump", "run"}, {"run", "walk"},
                                 {"walk", "run"},  {"run", "jump"}, {"jump", "walk"}};

}  // namespace

engine::Scene* SpineTestA::createScene() { return TestSceneFrame::createScene<SpineTestA>(); }

SpineTestA* SpineTestA::create() { return engine::createAutoreleased<SpineTestA>(); }

bool SpineTestA::init() {
  if (!engine::Layer::init()) return false;
  if (!TestSceneFrame::addQuitButtonAndTitle(this, engine::menuSelector(&SpineTestA::menuCloseCallback)))
    return false;
  skeleton = TestSceneFrame::loadSkeleton("ipad/armature/spineboy.json", "ipad/armature/spineboy.atlas");
  if (skeleton == nullptr) return false;
  skeleton->setScale(0.5f);
  for (const auto& mix : kMixes) skeleton->setMix(mix[0], mix[1], 0.2f);
  skeleton->setAnimation(0, "walk", true);
  engine::TrackEntry* firstJump = nullptr;
  for (const Queued& q : kQueue) {
    engine::TrackEntry* entry = skeleton->addAnimation(0, q.animation, q.loop, q.delay);
    if (firstJump == nullptr) firstJump = entry;
  }
  if (firstJump != nullptr) firstJump->setStartListener([](int) { engine::log("jumped!"); });

  skeleton->setPosition(engine::Director::getInstance()->getWinSize().width / 2, 200);
  addChild(skeleton, 0);
  // The skeleton's update first, so the tip follows the pose of the same frame.
  skeleton->scheduleUpdate();
  scheduleUpdate();
  TestSceneFrame::claimTouches(this, [this](engine::Touch*) { TestSceneFrame::debugCycle(skeleton); });

  tipBone = skeleton->findBone("gunTip");
  tipSprite = engine::Sprite::create("HelloWorld.png");
  if (tipSprite == nullptr) return false;
  tipSprite->setScale(0.5f);
  // As a child of the skeleton node the picture shares the bone's coordinates, so update can copy
  // them unconverted. It also inherits the node's scale: 0.5 x 0.5 shows it at a quarter of its
  // size.
  skeleton->addChild(tipSprite, 0);
  return true;
}

void SpineTestA::update(float) {
  if (tipBone == nullptr) return;
  tipSprite->setPosition(tipBone->worldX, tipBone->worldY);
  // The bone and the node count rotation in opposite senses, hence the minus sign.
  tipSprite->setRotation(-tipBone->getWorldRotation());
}

void SpineTestA::menuCloseCallback(engine::Ref*) { TestSceneFrame::quit(); }
