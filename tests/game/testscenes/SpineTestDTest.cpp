// The scrub scene: the handle starts at the left end, stays on its line and track, turns at
// exactly the ends, undoes moves against its direction, and a full slide adds 0.5 s of "run".
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/EngineTest.h"
#include "game/testscenes/SkeletonSceneFixture.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "testscenes/SpineTestD.h"

namespace {

using engine::Vec2;

class TestScenes_SpineTestD : public SkeletonSceneFixture<SpineTestD> {
 protected:
  void SetUp() override {
    SkeletonSceneFixture::SetUp();
    handle = driver().findByPicture("kzt_ui_get_1.png");
    ASSERT_NE(handle, nullptr);
  }
  // Drags the handle by finger from where it is to x, y.
  void slideTo(float x, float y = 100, int steps = 6) { driver().drag(handle, Vec2(x, y), steps); }

  engine::Node* handle = nullptr;
};

TEST_F(TestScenes_SpineTestD, StartsAtTheLeftEndAndATouchAloneAddsNothing) {
  EXPECT_FLOAT_EQ(handle->getPositionX(), 40);  // half of its 80 points
  EXPECT_FLOAT_EQ(handle->getPositionY(), 100);
  EXPECT_FLOAT_EQ(played(), 0);
  driver().clearLog();
  driver().tap(handle);
  EXPECT_EQ(driver().logLines(), (std::vector<std::string>{">>>: 0.000000"}));
  EXPECT_FLOAT_EQ(played(), 0);
}

TEST_F(TestScenes_SpineTestD, AFullSlideEitherWayAddsHalfASecondAndTurnsAtTheEnds) {
  slideTo(200, 180);  // up and right: back on the line
  EXPECT_FLOAT_EQ(handle->getPositionY(), 100);
  EXPECT_EQ(scene->getDirection(), 0);
  slideTo(700);  // past the right end
  EXPECT_FLOAT_EQ(handle->getPositionX(), 600);
  EXPECT_FLOAT_EQ(scene->getProgress(), 1);
  EXPECT_EQ(scene->getDirection(), 1);
  EXPECT_NEAR(played(), 0.5f, 1e-4);

  slideTo(320);
  EXPECT_EQ(scene->getDirection(), 1);  // not at the end yet
  slideTo(-50);
  EXPECT_FLOAT_EQ(handle->getPositionX(), 40);
  EXPECT_EQ(scene->getDirection(), 0);
  EXPECT_NEAR(played(), 1.0f, 1e-4);
}

TEST_F(TestScenes_SpineTestD, AMoveAgainstTheDirectionIsUndone) {
  slideTo(320);
  const float before = played();
  EXPECT_NEAR(before, 0.25f, 1e-4);
  slideTo(200);
  EXPECT_FLOAT_EQ(handle->getPositionX(), 320);
  EXPECT_FLOAT_EQ(played(), before);
}

TEST_F(TestScenes_SpineTestD, TheCatalogueIsPushedOverTheScene) {
  engine::Scene* self = engine::Director::getInstance()->getRunningScene();
  scene->toMiniMainPage(nullptr);
  driver().step(2);
  EXPECT_EQ(engine::Director::getInstance()->getSceneStackDepth(), 2u);
  EXPECT_EQ(engine::Director::getInstance()->getSceneStack()[0], self);
  EXPECT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
}

}  // namespace
