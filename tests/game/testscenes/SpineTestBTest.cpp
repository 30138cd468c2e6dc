// The swimmer: the skin "rw1", the four strokes by button, and a press of the stroke already
// playing restarting it from the set-up pose.
#include <gtest/gtest.h>

#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/EngineTest.h"
#include "game/testscenes/SkeletonSceneFixture.h"
#include "testscenes/SpineTestB.h"

namespace {

class TestScenes_SpineTestB : public SkeletonSceneFixture<SpineTestB> {
 protected:
};

TEST_F(TestScenes_SpineTestB, ButtonsPickTheStrokesInTheSkinRw1) {
  ASSERT_NE(skeleton->getSkeleton().getSkin(), nullptr);
  EXPECT_EQ(skeleton->getSkeleton().getSkin()->name, "rw1");
  EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), "yongyi_0_normal");
  const char* const strokes[] = {"swim_ziyouyong", "swim_wayong", "swim_yangyong", "swim_dieyong"};
  for (int tag = 0; tag < 4; ++tag) {
    driver().tap(driver().findByTag(tag));
    EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), strokes[tag]) << tag;
    EXPECT_TRUE(skeleton->getCurrent(0)->getLoop());
  }
  EXPECT_EQ(SpineTestB::strokeAnimation(4), nullptr);
  EXPECT_EQ(SpineTestB::strokeAnimation(-1), nullptr);
}

TEST_F(TestScenes_SpineTestB, PressingThePlayingStrokeRestartsItFromTheSetUpPose) {
  driver().tap(driver().findByTag(3));
  driver().stepSeconds(0.3);
  const engine::Bone* arm = skeleton->findBone("arm_l");
  EXPECT_GT(skeleton->getCurrent(0)->getTime(), 0.2f);
  // The button's handler itself, so that no frame runs between the press and the check.
  scene->menuChangeClothesCallback(driver().findByTag(3));
  EXPECT_FLOAT_EQ(skeleton->getCurrent(0)->getTime(), 0);
  EXPECT_FLOAT_EQ(arm->rotation, arm->data->rotation);
}

}  // namespace
