// The crank scene: a counter-clockwise turn keeps the handle on its circle and adds a tenth of
// the angle as animation time; a clockwise turn leaves the handle at its last angle and adds
// nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/EngineTest.h"
#include "game/testscenes/SkeletonSceneFixture.h"
#include "testscenes/SpineTestE.h"

namespace {

using engine::Vec2;

constexpr float kPi = 3.14159265f;

class TestScenes_SpineTestE : public SkeletonSceneFixture<SpineTestE> {
 protected:
  void SetUp() override {
    SkeletonSceneFixture::SetUp();
    handle = driver().findByPicture("ui_pbj_6.png");
    ASSERT_NE(handle, nullptr);
  }
  Vec2 onCircle(float degrees) {
    const Vec2 c = scene->getCentre();
    return Vec2(c.x + 150 * std::cos(degrees * kPi / 180), c.y + 150 * std::sin(degrees * kPi / 180));
  }
  // The finger goes along the circle from the top to the given angle, in steps of 5 degrees.
  void turnTo(float degrees) {
    driver().touchDown(onCircle(90));
    const float step = degrees > 90 ? 5 : -5;
    for (float a = 90 + step; std::fabs(a - 90) <= std::fabs(degrees - 90) + 0.01f; a += step)
      driver().touchMove(onCircle(a));
    driver().touchUp(onCircle(degrees));
  }
  float angleOfHandle() {
    const Vec2 c = scene->getCentre();
    return std::atan2(handle->getPositionY() - c.y, handle->getPositionX() - c.x) * 180 / kPi;
  }
  float radiusOfHandle() {
    const Vec2 c = scene->getCentre();
    return std::hypot(handle->getPositionX() - c.x, handle->getPositionY() - c.y);
  }

  engine::Node* handle = nullptr;
};

TEST_F(TestScenes_SpineTestE, TheHandleStartsAtTheTopOfItsCircle) {
  EXPECT_FLOAT_EQ(scene->getCentre().x, handle->getPositionX());
  EXPECT_FLOAT_EQ(scene->getCentre().y, handle->getPositionY() - 150);
  EXPECT_FLOAT_EQ(played(), 0);
}

TEST_F(TestScenes_SpineTestE, CounterClockwiseAdvancesByTheAngleTimesATenth) {
  turnTo(180);  // a quarter turn
  EXPECT_NEAR(angleOfHandle(), 180, 0.01f);
  EXPECT_NEAR(radiusOfHandle(), 150, 1e-3);
  EXPECT_NEAR(played(), kPi / 2 * 0.1f, 1e-4);
}

TEST_F(TestScenes_SpineTestE, ClockwiseLeavesTheHandleAndTheTime) {
  turnTo(30);
  EXPECT_NEAR(angleOfHandle(), 90, 0.01f);
  EXPECT_NEAR(radiusOfHandle(), 150, 1e-3);
  EXPECT_FLOAT_EQ(played(), 0);
}

}  // namespace
