// Without their pictures the road games build no scene: the switch logs it and starts nothing,
// rather than a game whose player or stair is missing.
#include <gtest/gtest.h>

#include "engine/testing/EngineTest.h"
#include "minigames/shell/GameSwitch.h"
#include "root/GameApplication.h"

namespace {

class MiniGame_RoadWithoutPictures : public engine::test::EngineTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.placeholders = "# nothing\n";
    return o;
  }
  void TearDown() override {
    for (int id = 1; id <= 4; ++id) GameSwitch::registerGame(id, nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(MiniGame_RoadWithoutPictures, NoSceneIsBuiltAndTheSwitchSaysSo) {
  GameApplication::installRoutes();
  for (int gameId : {1, 2, 3, 4}) {
    driver().clearLog();
    EXPECT_EQ(GameSwitch::sceneFor(gameId), nullptr) << gameId;
    EXPECT_TRUE(driver().logContains("could not be made")) << gameId;
  }
}

}  // namespace
