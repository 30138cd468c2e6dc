// The back key on every screen of the road, with and without the hall's pop-ups over it: the
// Java side is asked once for its exit confirmation and the screen stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "flow/ZOL_HallScene.h"
#include "flow/ZOL_MiniGameTipLayer.h"
#include "flow/ZOL_SelectDoneOrNot.h"
#include "flow/ZOL_SelectLevelTipLayer.h"
#include "flow/ZOL_SelectPersonScene.h"
#include "flow/ZOL_StartScene.h"
#include "flow/ZOL_WelcomePlepleTalk.h"
#include "state/GameSharedService.h"

namespace {

class Flow_RoadBackKey : public engine::test::EngineTest {
 protected:
  void resetDriver() {
    TearDown();
    SetUp();
  }
};

TEST_F(Flow_RoadBackKey, EveryRoadScreenAsksForTheExitConfirmationOnceAndStays) {
  struct Case {
    const char* name;
    int car;  // the hall's car state for client 1 (0: welcome talk up)
    std::function<engine::Scene*()> make;
    std::function<void()> overlay;  // opened over the running screen before the key
  };
  const Case cases[] = {
      {"title", 0, [] { return ZOL_StartScene::scene(); }, nullptr},
      {"client choice", 0, [] { return ZOL_SelectPersonScene::scene(); }, nullptr},
      {"hall with the welcome talk", 0, [] { return ZOL_HallScene::scene(); }, nullptr},
      {"hall, car at sign 2", 2, [] { return ZOL_HallScene::scene(); }, nullptr},
      {"hall with the stop tip", 2, [] { return ZOL_HallScene::scene(); },
       [] {
         engine::Director::getInstance()->getRunningScene()->addChild(ZOL_MiniGameTipLayer::create(1), 10);
       }},
      {"level intro", 0, [] { return ZOL_SelectLevelTipLayer::scene(3); }, nullptr},
      {"leg close-up", 0, [] { return ZOL_SelectDoneOrNot::scene(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetDriver();
    engine::UserDefault* store = driver().store();
    if (c.car == 2) {
      store->setBoolForKey("LEVEL_1_PASSED_1", true);  // m = 1 < car state: the car waits
    }
    store->setIntegerForKey("LevelIndexCarIn_1", c.car);
    store->flush();
    GameSharedService::getGameInstance()->setPeopleIndex(1);

    engine::Scene* scene = c.make();
    ASSERT_NE(scene, nullptr);
    driver().runScene(scene);
    if (c.overlay) c.overlay();
    driver().stepSeconds(0.5);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    driver().java().clearJournal();

    driver().key(engine::KeyCode::Back);
    driver().step(5);
    EXPECT_EQ(driver().java().callCount("showExitConfirmDlg"), 1);
    EXPECT_EQ(director->getRunningScene(), running);
    EXPECT_EQ(director->getSceneStackDepth(), 1u);
    EXPECT_FALSE(director->isEnded());
    if (c.overlay) {
      EXPECT_NE(driver().findByClass<ZOL_MiniGameTipLayer>(), nullptr);
    }
    if (c.car == 0 && std::string(c.name).rfind("hall", 0) == 0) {
      EXPECT_NE(driver().findByClass<ZOL_WelcomePlepleTalk>(), nullptr);
    }
  }
}

TEST_F(Flow_RoadBackKey, AHallBelowAPushedScreenLeavesTheKeyToThatScreen) {
  engine::UserDefault* store = driver().store();
  store->setBoolForKey("LEVEL_1_PASSED_1", true);
  store->setIntegerForKey("LevelIndexCarIn_1", 2);
  store->flush();
  GameSharedService::getGameInstance()->setPeopleIndex(1);
  engine::Scene* hall = ZOL_HallScene::scene();
  ASSERT_NE(hall, nullptr);
  driver().runScene(hall);
  driver().step(2);
  // A plain screen pushed over the hall, as the mini-game shell does; it has no back handling.
  engine::Director::getInstance()->pushScene(engine::Scene::create());
  driver().step(2);
  driver().java().clearJournal();
  driver().key(engine::KeyCode::Back);
  driver().step(2);
  EXPECT_EQ(driver().java().callCount("showExitConfirmDlg"), 0);
  engine::Director::getInstance()->popScene();
  driver().step(2);
  driver().key(engine::KeyCode::Back);
  driver().step(2);
  EXPECT_EQ(driver().java().callCount("showExitConfirmDlg"), 1);
}

}  // namespace
