// The treatment stand-ins end their level as a treatment does: the scene id, the level
// passed for the current client in the store, and the result scene around the body.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/base/QZBgLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/state/GameSharedService.h"
#include "treatments/face/ZOL_FaceCleanScene.h"

namespace {

using engine::Node;

class Treatment_StandIns : public engine::test::EngineTest {};

struct StandIn {
  int level;
  std::function<engine::Scene*()> scene;
  const char* background;
};

const StandIn kStandIns[] = {
    {3, ZOL_FaceCleanScene::scene, "ui_bg_3.jpg"},
};

TEST_F(Treatment_StandIns, TapEndsTheLevelIntoTheResultSceneWithTheBody) {
  // The client index becomes the end of the key: level 3 for client 3 is stored as
  // LEVEL_3_PASSED_3.
  GameSharedService::getGameInstance()->setPeopleIndex(3);
  for (const StandIn& s : kStandIns) {
    SCOPED_TRACE(s.level);
    engine::Scene* scene = s.scene();
    ASSERT_NE(scene, nullptr);
    driver().runScene(scene);
    auto* layer = driver().findByClass<TreatmentStandInLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLevel(), s.level);
    EXPECT_NE(driver().findByPicture(s.background), nullptr);
    engine::Sprite* body = layer->getBody();
    ASSERT_NE(body, nullptr);

    const std::string key = "LEVEL_" + std::to_string(s.level) + "_PASSED_3";
    // The key has to be false beforehand, or the later true would not prove that the tap wrote it.
    EXPECT_FALSE(driver().store()->getBoolForKey(key));
    driver().tap(body);
    driver().step();

    EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), s.level);
    EXPECT_TRUE(driver().reloadStore()->getBoolForKey(key));
    // Client 2's key stays unset, so the pass is stored for the current client alone.
    EXPECT_FALSE(driver().store()->getBoolForKey("LEVEL_" + std::to_string(s.level) + "_PASSED_2"));
    ZOL_DisplayScene* result = driver().findByClass<ZOL_DisplayScene>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(driver().findByClass<TreatmentStandInLayer>(), nullptr);
    Node* shown = driver().findByPicture(TreatmentStandInLayer::kBodyPicture);
    ASSERT_NE(shown, nullptr);
    // The body must hang under the result's display node; finding its picture somewhere in the
    // scene would not be enough.
    EXPECT_EQ(shown->getParent(), result->getDisplayNode());
  }
}

TEST_F(Treatment_StandIns, SecondTapBeforeTheResultOpensNothingMore) {
  driver().runScene(ZOL_FaceCleanScene::scene());
  auto* layer = driver().findByClass<TreatmentStandInLayer>();
  ASSERT_NE(layer, nullptr);
  // Both calls come before a frame is stepped, so the second one meets a level that is already
  // ending.
  layer->finishLevel();
  layer->finishLevel();
  driver().step();
  ZOL_DisplayScene* result = driver().findByClass<ZOL_DisplayScene>();
  ASSERT_NE(result, nullptr);
  // Five more frames give a second result scene time to appear; the pointer must still be the same
  // one.
  driver().step(5);
  EXPECT_EQ(driver().findByClass<ZOL_DisplayScene>(), result);
}

}  // namespace
