// Problem sprites (show flag, fading away) and hint sprites (blinking arrow, moving finger),
// stepped frame by frame on a running scene: at 60 frames a second 0.1 s is 6 frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/toolkit/ZOL_Element.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::Vec2;
using engine::test::DriverOptions;
using engine::test::TestDriver;

constexpr float kTol = 1e-3f;

class Flow_ProblemSprites : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = engine::Scene::create();
    driver().runScene(scene_);
  }
  DriverOptions driverOptions() const override {
    DriverOptions o;
    o.placeholders =
        "body_mark.png 30x30\n"
        "ui_jt.png 40x60\n"
        "ui_shouzhi.png 60x90";
    o.draw = false;
    return o;
  }

  // A problem on the running scene, kept alive past its removal so the test can look at it.
  engine::RefPtr<ZOL_Element> elementOnStage() {
    ZOL_Element* e = ZOL_Element::spriteWithFileName("body_mark.png");
    if (e != nullptr) scene_->addChild(e);
    return e;
  }

  // Opacity after each of the next `frames` frames.
  std::vector<int> opacityTrace(const engine::Node* node, int frames) {
    std::vector<int> trace;
    for (int i = 0; i < frames; ++i) {
      driver().step();
      trace.push_back(node->getOpacity());
    }
    return trace;
  }

  engine::Scene* scene_ = nullptr;
};

TEST_F(Flow_ProblemSprites, FactoriesAnswerNullForAMissingOrNullPictureAndAddNothing) {
  const std::size_t before = scene_->getChildrenCount();
  EXPECT_EQ(ZOL_Element::spriteWithFileName("no_such_mark.png"), nullptr);
  EXPECT_EQ(ZOL_PromptSp::spriteWithFileName("no_such_arrow.png"), nullptr);
  EXPECT_TRUE(driver().logContains("no_such_mark.png"));
  EXPECT_TRUE(driver().logContains("no_such_arrow.png"));

  EXPECT_EQ(ZOL_Element::spriteWithFileName(nullptr), nullptr);
  EXPECT_TRUE(driver().logContains("ZOL_Element: null picture name"));
  EXPECT_EQ(ZOL_PromptSp::spriteWithFileName(nullptr), nullptr);
  EXPECT_TRUE(driver().logContains("ZOL_PromptSp: null picture name"));

  driver().step();
  EXPECT_EQ(scene_->getChildrenCount(), before);
  EXPECT_EQ(driver().findByPicture("no_such_mark.png"), nullptr);
}

TEST_F(Flow_ProblemSprites, ANewProblemIsShownUntilTheSceneClearsIt) {
  engine::RefPtr<ZOL_Element> mark = elementOnStage();
  ASSERT_TRUE(mark);
  EXPECT_EQ(TestDriver::pictureOf(mark.get()), "body_mark.png");
  EXPECT_FLOAT_EQ(mark->getContentSize().width, 30);
  EXPECT_TRUE(mark->getShow());
  EXPECT_FALSE(mark->getHaveChild());

  driver().step(120);  // nothing of its own clears the flag
  EXPECT_TRUE(mark->getShow());
  EXPECT_EQ(mark->getOpacity(), 255);

  mark->setShow(false);
  mark->setHaveChild(true);
  EXPECT_FALSE(mark->getShow());
  EXPECT_TRUE(mark->getHaveChild());
  EXPECT_EQ(driver().findByClass<ZOL_Element>(), mark.get());
}

TEST_F(Flow_ProblemSprites, FadeoutLowersOnePerTickAndRemovesOnTheTickAfterZero) {
  // From any opacity the sprite lasts opacity ticks at one a frame and leaves on the next.
  for (int start : {255, 10, 1, 0}) {
    SCOPED_TRACE(start);
    engine::RefPtr<ZOL_Element> mark = elementOnStage();
    ASSERT_TRUE(mark);
    mark->setOpacity(static_cast<uint8_t>(start));
    mark->startFadeout();
    for (int tick = 1; tick <= start; ++tick) {
      driver().step();
      ASSERT_EQ(mark->getOpacity(), start - tick) << "tick " << tick;
      ASSERT_EQ(mark->getParent(), scene_);
    }
    driver().step();
    EXPECT_EQ(mark->getParent(), nullptr);
    EXPECT_EQ(mark->getOpacity(), 0);
    EXPECT_FALSE(mark->isScheduled(engine::scheduleSelector(&ZOL_Element::reduceOpacity)));
    driver().step(5);  // gone for good: nothing ticks on the removed sprite
    EXPECT_EQ(mark->getParent(), nullptr);
  }
}

TEST_F(Flow_ProblemSprites, PausingTheFadeKeepsTheSpriteInPlaceAtTheOpacityReached) {
  engine::RefPtr<ZOL_Element> mark = elementOnStage();
  ASSERT_TRUE(mark);
  mark->startFadeout();
  driver().step(100);
  EXPECT_EQ(mark->getOpacity(), 155);

  mark->pauseFadeout();
  driver().step(400);  // longer than a whole fade
  EXPECT_EQ(mark->getOpacity(), 155);
  EXPECT_EQ(mark->getParent(), scene_);
  mark->pauseFadeout();  // a second pause is harmless

  // Starting again carries on from there.
  mark->startFadeout();
  driver().step(155);
  EXPECT_EQ(mark->getOpacity(), 0);
  EXPECT_EQ(mark->getParent(), scene_);
  driver().step();
  EXPECT_EQ(mark->getParent(), nullptr);
}

TEST_F(Flow_ProblemSprites, BlinkCyclesOverOneSecondInItsFourPhasesForever) {
  ZOL_PromptSp* arrow = ZOL_PromptSp::spriteWithFileName("ui_jt.png");
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->getShow());
  scene_->addChild(arrow);
  arrow->promptPlayBlinkAnimation();

  // The first fade-in starts from the picture's full opacity, so it holds at 255.
  const std::vector<int> first = opacityTrace(arrow, 60);
  for (int f = 1; f <= 24; ++f) EXPECT_EQ(first[f - 1], 255) << "frame " << f;
  EXPECT_EQ(first[53], 0);

  // Every later cycle: 18 frames up, 6 at full, 30 down, 6 at nothing.
  const std::vector<int> cycle = opacityTrace(arrow, 60);
  for (int f = 1; f <= 17; ++f) EXPECT_GT(cycle[f], cycle[f - 1]) << "rising, frame " << f + 1;
  EXPECT_NEAR(cycle[8], 128, 1);  // halfway up at 0.15 s
  for (int f = 18; f <= 24; ++f) EXPECT_EQ(cycle[f - 1], 255) << "held full, frame " << f;
  EXPECT_LT(cycle[24], 255);
  for (int f = 26; f <= 54; ++f) EXPECT_LT(cycle[f - 1], cycle[f - 2]) << "falling, frame " << f;
  EXPECT_NEAR(cycle[38], 128, 1);  // halfway down at 0.3 + 0.1 + 0.25 s
  for (int f = 54; f <= 60; ++f) EXPECT_EQ(cycle[f - 1], 0) << "held off, frame " << f;
  // The same fade-out from 255 closes the first cycle (to within rounding of the opacity).
  for (int f = 25; f <= 60; ++f) EXPECT_NEAR(first[f - 1], cycle[f - 1], 1) << "frame " << f;

  // Blinking is by opacity only: the arrow stays visible throughout.
  EXPECT_TRUE(arrow->isVisible());

  // Still cycling, in the same phase, half a minute on.
  driver().stepSeconds(30);
  const std::vector<int> later = opacityTrace(arrow, 60);
  for (int f = 1; f <= 60; ++f) EXPECT_NEAR(later[f - 1], cycle[f - 1], 1) << "frame " << f;
  EXPECT_EQ(later[17], 255);
  EXPECT_EQ(later[59], 0);
  EXPECT_EQ(arrow->getNumberOfRunningActions(), 1u);
}

TEST_F(Flow_ProblemSprites, StoppingTheBlinkLeavesTheArrowAsItWas) {
  ZOL_PromptSp* arrow = ZOL_PromptSp::spriteWithFileName("ui_jt.png");
  ASSERT_NE(arrow, nullptr);
  scene_->addChild(arrow);
  arrow->promptPlayBlinkAnimation();
  driver().step(60 + 39);  // halfway down the second cycle
  const int reached = arrow->getOpacity();
  EXPECT_NEAR(reached, 128, 1);

  arrow->stopAllActions();
  driver().step(120);
  EXPECT_EQ(arrow->getOpacity(), reached);
  EXPECT_TRUE(arrow->isVisible());

  // Removal with clean-up ends it too, even when the arrow is kept and shown again.
  engine::RefPtr<ZOL_PromptSp> kept = arrow;
  arrow->promptPlayBlinkAnimation();
  driver().step(10);
  arrow->removeFromParentAndCleanup(true);
  EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
  const int atRemoval = arrow->getOpacity();
  scene_->addChild(arrow);
  driver().step(60);
  EXPECT_EQ(arrow->getOpacity(), atRemoval);
}

TEST_F(Flow_ProblemSprites, FingerLeansSlidesToAAndSnapsUprightToBEveryCycle) {
  // The finger lives in an offset, scaled parent: a and b are in that parent's space.
  engine::Node* body = engine::Node::create();
  body->setPosition(50, 80);
  body->setScale(0.5f);
  scene_->addChild(body);
  ZOL_PromptSp* finger = ZOL_PromptSp::spriteWithFileName("ui_shouzhi.png");
  ASSERT_NE(finger, nullptr);
  body->addChild(finger);
  const Vec2 start(100, 100), a(300, 420), b(120, 160);
  finger->setPromptPoint(start);
  EXPECT_EQ(finger->getPosition(), start);
  finger->promptPlayMoveAnimaton(a, b);
  EXPECT_EQ(finger->getAnchorPoint(), Vec2(0, 1));

  struct Mark {
    int frame;  // within a cycle of 45
    float rotation;
    Vec2 position;
  };
  auto marksFrom = [&](const Vec2& from) {
    const Vec2 half((from.x + a.x) / 2, (from.y + a.y) / 2);
    return std::vector<Mark>{
        {6, -7.5f, from},  // halfway through the 0.2 s lean
        {12, -15, from},   // leaned
        {18, -15, from},   // pause 0.1 s
        {24, -15, half},   // halfway through the 0.2 s slide
        {30, -15, a},      // at a
        {36, -15, a},      // pause 0.1 s
        {39, 0, b},        // snapped upright to b in 0.05 s
        {45, 0, b},        // pause 0.1 s ends the 0.75 s cycle
    };
  };

  // The second cycle starts from b, where the first left it; later ones are all alike.
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    int at = 0;
    for (const Mark& m : marksFrom(cycle == 0 ? start : b)) {
      driver().step(m.frame - at);
      at = m.frame;
      EXPECT_NEAR(finger->getRotation(), m.rotation, kTol) << "frame " << m.frame;
      EXPECT_NEAR(finger->getPositionX(), m.position.x, kTol) << "frame " << m.frame;
      EXPECT_NEAR(finger->getPositionY(), m.position.y, kTol) << "frame " << m.frame;
    }
  }

  // The fingertip (top-left corner of the picture) is what reaches a.
  driver().step(30);
  const float height = finger->getContentSize().height;
  const Vec2 tip = finger->convertToWorldSpace(Vec2(0, height));
  const Vec2 want = body->convertToWorldSpace(a);
  EXPECT_NEAR(tip.x, want.x, kTol);
  EXPECT_NEAR(tip.y, want.y, kTol);
}

TEST_F(Flow_ProblemSprites, FingerRotationIsExactlyZeroAtEveryCycleEndSoTheLeanNeverGrows) {
  scene_->addChild(ZOL_PromptSp::spriteWithFileName("ui_shouzhi.png"));
  auto* finger = driver().findByClass<ZOL_PromptSp>();
  ASSERT_NE(finger, nullptr);
  finger->promptPlayMoveAnimaton(Vec2(10, 20), Vec2(30, 40));
  // Exact values: the lean ends on -15 and the snap on 0, cycle after cycle. (On the frame
  // a cycle wraps, the next lean has already begun by a sliver of a frame.)
  for (int cycle = 1; cycle <= 200; ++cycle) {
    driver().step(12);
    ASSERT_EQ(finger->getRotation(), -15.0f) << "lean of cycle " << cycle;
    driver().step(27);
    ASSERT_EQ(finger->getRotation(), 0.0f) << "snap of cycle " << cycle;
    driver().step(5);
    ASSERT_EQ(finger->getRotation(), 0.0f) << "last pause of cycle " << cycle;
    driver().step(1);
    ASSERT_NEAR(finger->getRotation(), 0.0f, kTol) << "end of cycle " << cycle;
  }
}

TEST_F(Flow_ProblemSprites, StoppingTheFingerLeavesItWhereItWasAndTheFlagsAreStoredOnly) {
  ZOL_PromptSp* finger = ZOL_PromptSp::spriteWithFileName("ui_shouzhi.png");
  ASSERT_NE(finger, nullptr);
  scene_->addChild(finger);
  finger->setPromptPoint(Vec2(0, 0));
  finger->promptPlayMoveAnimaton(Vec2(200, 0), Vec2(0, 100));
  driver().step(24);  // leaned and halfway to a
  finger->stopAllActions();
  driver().step(90);
  // Nothing puts it upright again: that is the scene's business.
  EXPECT_NEAR(finger->getRotation(), -15, kTol);
  EXPECT_NEAR(finger->getPositionX(), 100, kTol);
  EXPECT_NEAR(finger->getPositionY(), 0, kTol);
  EXPECT_EQ(finger->getAnchorPoint(), Vec2(0, 1));

  EXPECT_TRUE(finger->getShow());
  finger->setShow(false);
  EXPECT_FALSE(finger->getShow());
  EXPECT_TRUE(finger->isVisible());  // the flag does not hide the picture
}

}  // namespace
