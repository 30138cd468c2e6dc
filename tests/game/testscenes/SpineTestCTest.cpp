// The hugging pair: every touch cycles the debug look and puts on a dress drawn at random, and
// the seeded draws reach all four dresses.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/EngineTest.h"
#include "game/testscenes/SkeletonSceneFixture.h"
#include "testscenes/SpineTestC.h"

namespace {

class TestScenes_SpineTestC : public SkeletonSceneFixture<SpineTestC> {
 protected:
  std::string dress() {
    const engine::Slot* slot = skeleton->findSlot("dress_5");
    return slot != nullptr && slot->attachment != nullptr ? slot->attachment->name : "";
  }
};

TEST_F(TestScenes_SpineTestC, EveryTouchCyclesTheLookAndDrawsADress) {
  EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), "hug");
  EXPECT_EQ(dress(), "dress_1");
  std::set<std::string> worn;
  for (int touch = 1; touch <= 24; ++touch) {
    driver().tap(engine::Vec2(320, 600));
    worn.insert(dress());
    EXPECT_EQ(skeleton->getDebugBonesEnabled(), touch % 3 != 0) << touch;
    EXPECT_FLOAT_EQ(skeleton->getTimeScale(), touch % 3 == 2 ? 0.3f : 1) << touch;
  }
  EXPECT_EQ(worn, (std::set<std::string>{"dress_1", "dress_2", "dress_3", "dress_4"}));
}

}  // namespace
