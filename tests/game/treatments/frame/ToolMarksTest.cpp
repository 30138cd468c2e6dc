// Every tool of the six treatments marks the point it hits with: its pictures' marks stand on the
// anchor its scene gives it, on the desk and in the hand, and the active tool's mark is on screen
// at that point. The pictures a pick-up switches to are cached from the scene's start.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/toolkit/VQTouchableSprite.h"
#include "engine/render/Placeholders.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"
#include "game/support/SceneTest.h"
#include "treatments/arm/ZOL_ArmSpaScene.h"
#include "treatments/back/ZOL_BackSpaScene.h"
#include "treatments/face/ZOL_FaceCleanScene.h"
#include "treatments/foot/ZOL_FootSpaScene.h"
#include "treatments/frame/TreatmentScene.h"
#include "treatments/hand/ZOL_HandSpaScene.h"
#include "treatments/leg/ZOL_LegSpaScene.h"

namespace {

using engine::Vec2;
using engine::test::TestDriver;

class Treatment_ToolMarks : public SceneTest {
 protected:
  // Off by at most a point and a half on the picture (one picture serves two scenes).
  void expectMarkAt(const std::string& picture, Vec2 anchor) {
    SCOPED_TRACE(picture);
    const engine::PlaceholderCatalogue& list = engine::TextureCache::getInstance()->getCatalogue();
    engine::Size points;
    ASSERT_TRUE(list.find(picture, points));
    const engine::PlaceholderLook look = list.look(picture);
    ASSERT_TRUE(look.hasMark);
    EXPECT_LE(std::abs(look.mark.x - anchor.x) * points.width, 1.5f);
    EXPECT_LE(std::abs(look.mark.y - anchor.y) * points.height, 1.5f);
  }
};

}  // namespace

TEST_F(Treatment_ToolMarks, EveryToolMarksItsAnchorOnTheDeskAndInTheHand) {
  struct Case {
    const char* name;
    engine::Scene* (*scene)();
  } cases[] = {
      {"arm", ZOL_ArmSpaScene::scene},     {"back", ZOL_BackSpaScene::scene},
      {"face", ZOL_FaceCleanScene::scene}, {"foot", ZOL_FootSpaScene::scene},
      {"hand", ZOL_HandSpaScene::scene},   {"leg", ZOL_LegSpaScene::scene},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver().runScene(c.scene());
    auto* scene = driver().findByClass<TreatmentScene>();
    ASSERT_NE(scene, nullptr);
    for (int step = 0; step < scene->toolCount(); ++step) {
      SCOPED_TRACE(step);
      const VQTouchableSprite* tool = scene->toolAt(step);
      const TreatmentScene::ToolSetUp* setUp = scene->setUpAt(step);
      ASSERT_TRUE(tool != nullptr && setUp != nullptr);
      // A shower hits where its water leaves it, which its scene sets apart from its resting anchor.
      if (setUp->shower) continue;
      expectMarkAt(TestDriver::pictureOf(tool), tool->getAnchorPoint());
      if (setUp->handPicture != nullptr) expectMarkAt(setUp->handPicture, setUp->anchor);
    }
  }
}

TEST_F(Treatment_ToolMarks, ThePicturesAPickUpSwitchesToAreCachedBeforeAnyTouch) {
  for (engine::Scene* (*scene)() :
       {ZOL_ArmSpaScene::scene, ZOL_BackSpaScene::scene, ZOL_FaceCleanScene::scene, ZOL_FootSpaScene::scene,
        ZOL_HandSpaScene::scene, ZOL_LegSpaScene::scene}) {
    driver().runScene(scene());
    auto* treatment = driver().findByClass<TreatmentScene>();
    ASSERT_NE(treatment, nullptr);
    for (int step = 0; step < treatment->toolCount(); ++step) {
      const TreatmentScene::ToolSetUp* setUp = treatment->setUpAt(step);
      ASSERT_NE(setUp, nullptr);
      for (const char* picture : {setUp->handPicture, setUp->holderEmptyPicture})
        if (picture != nullptr) {
          EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(picture), nullptr) << picture;
        }
    }
  }
}

TEST_F(Treatment_ToolMarks, TheActiveToolShowsItsMarkWhereItHits) {
  // The hand's soap hits with its nozzle, near its top left corner, away from the finger.
  driver().runScene(ZOL_HandSpaScene::scene());
  auto* hand = driver().findByClass<TreatmentScene>();
  ASSERT_NE(hand, nullptr);
  driver().stepSeconds(1);
  const VQTouchableSprite* soap = hand->toolAt(ZOL_HandSpaScene::kSoap);
  ASSERT_NE(soap, nullptr);
  pickUp(soap);
  EXPECT_EQ(TestDriver::pictureOf(soap), "hand_tool_xsy_2.png");
  const Vec2 hit = TestDriver::worldPosition(soap);
  EXPECT_GT(TestDriver::worldCenter(soap).distance(hit), 20.0f);
  const engine::Image frame = driver().frame();
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(frame.pixel(static_cast<int>(hit.x), frame.height() - 1 - static_cast<int>(hit.y)),
            engine::placeholderMarkColor());
}
