// The water on its own, with a plain layer as host and no treatment scene: the shower's sound and
// its five-second timer, its water, the foam and its rinsing, the drops and their fading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/toolkit/VQTouchableSprite.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/base/Counters.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/ParticleSystem.h"
#include "treatments/frame/TreatmentWater.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;

// Each test builds its own TreatmentWater with just the host. The body is handed over later
// through setBody(), so the tests can also check what foam and drops do without one.
class Treatment_Water : public engine::test::EngineTest {
 protected:
  // A running scene with a host layer, a body node and a body sprite on it.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scene* scene = engine::Scene::create();
    host_ = engine::Layer::create();
    body_ = Node::create();
    bodySprite_ = engine::Sprite::create("foot_body_foot_1.png");
    // A fatal failure in SetUp() makes the test framework skip the test body, so the tests can use
    // the sprite without checking it.
    ASSERT_NE(bodySprite_, nullptr);
    scene->addChild(host_);
    host_->addChild(body_);
    bodySprite_->setPosition(320, 480);
    body_->addChild(bodySprite_);
    driver().runScene(scene);
  }

  long showerSounds() {
    const std::vector<std::string> played = driver().effectsPlayed();
    return std::count(played.begin(), played.end(), "shower.mp3");
  }
  // Looks at the type of the children, because a shower can carry other nodes, such as the badge
  // used in a later test.
  static bool hasWater(const Node* shower) {
    for (Node* c : shower->getChildren()) {
      if (dynamic_cast<engine::ParticleSystem*>(c) != nullptr) return true;
    }
    return false;
  }

  engine::Layer* host_ = nullptr;
  Node* body_ = nullptr;
  engine::Sprite* bodySprite_ = nullptr;
};

TEST_F(Treatment_Water, ShowerSoundsEveryFiveSecondsWhileHeldAndStopsWithItsTimer) {
  TreatmentWater water(host_);
  VQTouchableSprite* shower = VQTouchableSprite::spriteWithFileName("foot_xzt_sg.png");
  ASSERT_NE(shower, nullptr);
  host_->addChild(shower);
  const long timers = engine::counters().liveTimers;
  water.startShower(shower, Vec2(3, 4));
  EXPECT_EQ(water.heldShower(), shower);
  EXPECT_EQ(showerSounds(), 1);
  ASSERT_TRUE(hasWater(shower));
  // The first sound comes at the start and the next at 5 seconds. The extra 0.1 steps past the
  // beat, and the next wait ends at 10.1, just past the third.
  driver().stepSeconds(5.1);
  EXPECT_EQ(showerSounds(), 2);
  driver().stepSeconds(5.0);
  EXPECT_EQ(showerSounds(), 3);
  water.stopShower(shower);
  EXPECT_EQ(water.heldShower(), nullptr);
  EXPECT_FALSE(hasWater(shower));
  // The timers are counted only after one more frame, which gives the stopped one time to be
  // dropped.
  driver().step();
  EXPECT_EQ(engine::counters().liveTimers, timers);
  driver().stepSeconds(11.0);
  EXPECT_EQ(showerSounds(), 3);
}

// Held longer than any finite water effect lasts, put down, held again: the water runs until the
// release, one system per hold, and a system taken off by someone else is not removed twice.
TEST_F(Treatment_Water, WaterRunsUntilReleaseAndNeverOutlivesOrDoublesItsHold) {
  TreatmentWater water(host_);
  VQTouchableSprite* shower = VQTouchableSprite::spriteWithFileName("foot_xzt_sg.png");
  ASSERT_NE(shower, nullptr);
  host_->addChild(shower);
  engine::Sprite* badge = engine::Sprite::create("foot_xzt_sg.png");
  shower->addChild(badge, 3);  // not water: it stays

  water.startShower(shower, Vec2(3, 4));
  driver().stepSeconds(30.0);
  EXPECT_EQ(water.runningWaterCount(), 1) << "the water is endless while held";
  water.stopShower(shower);
  EXPECT_EQ(water.runningWaterCount(), 0);
  EXPECT_EQ(badge->getParent(), shower);

  water.startShower(shower, Vec2(3, 4));
  EXPECT_EQ(water.runningWaterCount(), 1) << "no second system left from the first hold";
  // The system leaves its parent on its own (as a finishing one would); the release copes.
  for (Node* c : shower->getChildren()) {
    if (dynamic_cast<engine::ParticleSystem*>(c) != nullptr) {
      c->removeFromParentAndCleanup(true);
      // Removing the child changes the list being walked, so the loop must end here.
      break;
    }
  }
  driver().step();
  water.stopShower(shower);
  EXPECT_EQ(water.runningWaterCount(), 0);
  EXPECT_FALSE(hasWater(shower));
}

TEST_F(Treatment_Water, FoamGrowsOnTheBodyAndARinseTakesOnlyTheBubblesUnderThePoint) {
  TreatmentWater water(host_);
  water.addFoamAround(Vec2(100, 100));
  EXPECT_TRUE(water.foam().empty()) << "no body node yet: no foam";

  water.setBody(body_, bodySprite_);
  water.addFoamAround(Vec2(100, 100));
  water.addFoamAround(Vec2(500, 800));
  const std::size_t grown = water.foam().size();
  // Two clumps give 10 to 14 bubbles together. The size varies, so the checks below compare with
  // the number that grew and not with a fixed one.
  ASSERT_GE(grown, 10u);
  ASSERT_LE(grown, 14u);
  driver().stepSeconds(1.5);
  for (Node* b : water.foam()) EXPECT_EQ(b->getParent(), body_);

  std::vector<Node*> nearClump;
  for (Node* b : water.foam()) {
    // The body node stands at the origin, so the clumps lie around y 100 and y 800, and 400
    // separates them clearly.
    if (TestDriver::worldPosition(b).y < 400) nearClump.push_back(b);
  }
  int after = 0;
  // Foam is added in the body node's coordinates but rinsed at a world point, hence the added
  // position. A rinsed bubble leaves the list at once, while its callback comes later, so the
  // count of callbacks is still 0 just below.
  water.rinseFoamAt(TestDriver::worldPosition(body_) + Vec2(500, 800), [&](Node*) { ++after; });
  const std::size_t rinsed = grown - water.foam().size();
  EXPECT_GE(rinsed, 1u);
  for (Node* b : nearClump) {
    EXPECT_TRUE(static_cast<ZOL_Element*>(b)->getShow()) << "the near clump is not under the point";
  }
  EXPECT_GE(water.foam().size(), nearClump.size());
  EXPECT_EQ(after, 0);
  driver().stepSeconds(0.4);
  EXPECT_EQ(after, static_cast<int>(rinsed));
}

TEST_F(Treatment_Water, DropsFadeUnderAPointOrAllAtOnce) {
  TreatmentWater water(host_);
  constexpr int kBase = 1000;
  EXPECT_FALSE(water.anyDropShown(kBase)) << "no body sprite yet";
  water.setBody(body_, bodySprite_);
  for (int i = 0; i < 3; ++i) {
    ZOL_Element* drop = ZOL_Element::spriteWithFileName("foot_tool_sz_1.png");
    ASSERT_NE(drop, nullptr);
    // The drops stand at x 50, 200 and 350, far enough apart for a point on the first to miss the
    // others. Each is tagged kBase plus its index, which is how dropAt() finds it; index 3 has no
    // drop and gives null.
    drop->setPosition(50.f + 150.f * static_cast<float>(i), 50);
    bodySprite_->addChild(drop, 6, kBase + i);
  }
  EXPECT_EQ(water.dropAt(kBase, 3), nullptr);
  EXPECT_TRUE(water.anyDropShown(kBase));
  const Vec2 onFirst = TestDriver::worldCenter(water.dropAt(kBase, 0));
  EXPECT_EQ(water.fadeDrops(kBase, &onFirst), 1);
  EXPECT_FALSE(water.dropAt(kBase, 0)->getShow());
  EXPECT_EQ(water.fadeDrops(kBase, &onFirst), 0) << "a faded drop fades once";
  int after = 0;
  // A null point means all drops. The result is 2 and not 3, because only drops that start to fade
  // now are counted and the first has already gone.
  EXPECT_EQ(water.fadeDrops(kBase, nullptr, [&](Node*) { ++after; }), 2);
  EXPECT_FALSE(water.anyDropShown(kBase));
  // getShow() turns false as soon as a fade starts, but the callbacks and the zero opacity come at
  // its end, so the test waits before checking them.
  driver().stepSeconds(0.4);
  EXPECT_EQ(after, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water.dropAt(kBase, i)->getOpacity(), 0);
}

}  // namespace
