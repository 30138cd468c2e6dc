// The state-table scene: it starts in "none" with no animation and its slot outlines on; a
// transition sets the target's animation and, through the start listener, the current state; the
// balloon body, wholly at negative skeleton coordinates, is hit inside its box and missed
// outside; the draggable sprite swallows its touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/EngineTest.h"
#include "game/testscenes/SkeletonSceneFixture.h"
#include "testscenes/HelloWorld2.h"

namespace {

using engine::Vec2;

const char* const kHit = "------  Touche Attachment balloon";

class TestScenes_HelloWorld2 : public SkeletonSceneFixture<HelloWorld2> {
 protected:
  // The balloon body's box in world space, from its vertices.
  engine::Rect balloonBox() {
    std::vector<float> v;
    EXPECT_TRUE(skeleton->getSkeleton().computeWorldVertices(*skeleton->findSlot("one_balloon_body"), v));
    const Vec2 low = skeleton->convertToWorldSpace(Vec2(v[0], v[1]));
    const Vec2 high = skeleton->convertToWorldSpace(Vec2(v[4], v[5]));
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
  }
  int hits() {
    int n = 0;
    for (const std::string& line : driver().logLines()) n += line == kHit ? 1 : 0;
    return n;
  }
};

TEST_F(TestScenes_HelloWorld2, StartsInNoneWithoutAnimationAndWithSlotOutlines) {
  EXPECT_EQ(scene->getCurrentState(), "none");
  EXPECT_EQ(scene->getNextState(), "");
  EXPECT_EQ(skeleton->getCurrent(0), nullptr);
  EXPECT_TRUE(skeleton->getDebugSlotsEnabled());
  EXPECT_TRUE(driver().logContains("none: {start = stand;}"));
}

TEST_F(TestScenes_HelloWorld2, TransitionsFollowTheTable) {
  struct Case {
    const char* condition;
    const char* current;  // after the call
    const char* next;
    const char* animation;  // on track 0, empty for none
    bool loop;
  };
  const Case cases[] = {
      {"wave", "none", "", "", false},             // "none" does not list it
      {"start", "stand", "stand", "stand", true},  // the start listener sets the current state
      {"start", "stand", "stand", "stand", true},  // "stand" does not list it
      {"balloon", "float", "float", "float", true},
      {"away", "float", "gone", "float", true},  // no state "gone": only the next state moves
  };
  for (const Case& c : cases) {
    scene->changeStateWithCondition(c.condition);
    EXPECT_EQ(scene->getCurrentState(), c.current) << c.condition;
    EXPECT_EQ(scene->getNextState(), c.next) << c.condition;
    engine::TrackEntry* entry = skeleton->getCurrent(0);
    EXPECT_EQ(entry != nullptr ? entry->getAnimationName() : "", c.animation) << c.condition;
    if (entry != nullptr) {
      EXPECT_EQ(entry->getLoop(), c.loop) << c.condition;
    }
  }
}

TEST_F(TestScenes_HelloWorld2, BalloonAtNegativeCoordinatesIsHitInsideAndMissedOutside) {
  std::vector<float> v;
  ASSERT_TRUE(skeleton->getSkeleton().computeWorldVertices(*skeleton->findSlot("one_balloon_body"), v));
  for (float coordinate : v) EXPECT_LT(coordinate, 0);
  const engine::Rect box = balloonBox();
  driver().clearLog();
  driver().tap(Vec2(box.getMidX(), box.getMidY()));
  EXPECT_EQ(hits(), 1);
  driver().tap(Vec2(box.getMaxX(), box.getMinY()));  // edges count
  EXPECT_EQ(hits(), 2);
  driver().tap(Vec2(box.getMaxX() + 5, box.getMidY()));
  driver().tap(Vec2(box.getMidX(), box.getMaxY() + 5));
  EXPECT_EQ(hits(), 2);
}

TEST_F(TestScenes_HelloWorld2, DraggableSpriteSwallowsItsTouch) {
  engine::Node* sprite = nullptr;  // the quit button shows the same picture, at another z
  for (engine::Node* n : driver().findAllByPicture("CloseNormal.png"))
    if (n->getLocalZOrder() == 100) sprite = n;
  ASSERT_NE(sprite, nullptr);
  const engine::Rect box = balloonBox();
  const Vec2 target(box.getMidX(), box.getMidY());
  driver().clearLog();
  driver().drag(sprite, target);
  EXPECT_NEAR(engine::test::TestDriver::worldCenter(sprite).x, target.x, 0.5f);
  EXPECT_NEAR(engine::test::TestDriver::worldCenter(sprite).y, target.y, 0.5f);
  driver().tap(target);  // now on the sprite, over the balloon
  EXPECT_EQ(hits(), 0);
}

}  // namespace
