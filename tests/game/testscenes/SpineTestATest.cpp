// The walk-jump-run queue: its own jump listener fires once, the tip picture rides on its bone,
// and touches cycle plain, bones, slow motion and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/EngineTest.h"
#include "game/testscenes/SkeletonSceneFixture.h"
#include "testscenes/SpineTestA.h"

namespace {

class TestScenes_SpineTestA : public SkeletonSceneFixture<SpineTestA> {
 protected:
  // Away from the quit button, on the layer's own listener.
  void touch() { driver().tap(engine::Vec2(320, 600)); }
};

TEST_F(TestScenes_SpineTestA, JumpedIsLoggedOnceWhenTheFirstQueuedJumpStarts) {
  driver().clearLog();
  driver().stepSeconds(16);  // the whole queue, into the closing run
  const std::vector<std::string> lines = driver().logLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "jumped!"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "0 start: jump"), 2);
  auto jumped = std::find(lines.begin(), lines.end(), "jumped!");
  ASSERT_NE(jumped, lines.begin());
  EXPECT_EQ(*(jumped - 1), "0 start: jump");  // the logging listener first, then its own
  EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), "run");
  EXPECT_TRUE(skeleton->getCurrent(0)->getLoop());
}

TEST_F(TestScenes_SpineTestA, TipPictureRidesOnTheGunTip) {
  driver().stepSeconds(0.5);
  engine::Node* tip = driver().findByPicture("HelloWorld.png");
  ASSERT_NE(tip, nullptr);
  ASSERT_EQ(tip->getParent(), skeleton);
  const engine::Bone* bone = skeleton->findBone("gunTip");
  EXPECT_FLOAT_EQ(tip->getPositionX(), bone->worldX);
  EXPECT_FLOAT_EQ(tip->getPositionY(), bone->worldY);
  EXPECT_FLOAT_EQ(tip->getRotation(), -bone->getWorldRotation());
  EXPECT_FLOAT_EQ(tip->getScale(), 0.5f);
}

TEST_F(TestScenes_SpineTestA, TouchesCyclePlainBonesSlowAndBack) {
  struct Look {
    bool bones;
    float timeScale;
  };
  const Look cycle[] = {{true, 1}, {true, 0.3f}, {false, 1}, {true, 1}};
  EXPECT_FALSE(skeleton->getDebugBonesEnabled());
  EXPECT_FLOAT_EQ(skeleton->getTimeScale(), 1);
  for (const Look& look : cycle) {
    touch();
    EXPECT_EQ(skeleton->getDebugBonesEnabled(), look.bones);
    EXPECT_FLOAT_EQ(skeleton->getTimeScale(), look.timeScale);
  }
}

}  // namespace
