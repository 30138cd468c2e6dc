// One play through the real scenes: title, client choice, the hall's first visit, the level 1
// intro and close-up, the treatment, the result, and back on the hall where the car drives on.
#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "engine/host/Application.h"
#include "engine/scene/Director.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/ZOL_HallScene.h"
#include "flow/ZOL_SelectDoneOrNot.h"
#include "flow/ZOL_SelectLevelTipLayer.h"
#include "flow/ZOL_SelectPersonScene.h"
#include "flow/ZOL_StartScene.h"
#include "treatments/standin/TreatmentStandInLayer.h"

namespace {

class E2E_WholeRoad : public engine::test::EngineTest {
 protected:
  template <class T>
  T* waitFor(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (T* found = driver().findByClass<T>()) return found;
      driver().step();
    }
    return driver().findByClass<T>();
  }
};

TEST_F(E2E_WholeRoad, FromTheTitleThroughLevelOneAndOnToTheNextSign) {
  GameApplication game;
  ASSERT_TRUE(driver().launch(*engine::Application::getInstance()));

  ZOL_StartScene* title = waitFor<ZOL_StartScene>(1);
  ASSERT_NE(title, nullptr);
  driver().stepSeconds(1);  // the start button slides in
  driver().tap(title->getStartItem());

  ASSERT_NE(waitFor<ZOL_SelectPersonScene>(1), nullptr);
  driver().tap(driver().findByTag(4010));  // client 1

  ZOL_HallScene* hall = waitFor<ZOL_HallScene>(1);
  ASSERT_NE(hall, nullptr);
  driver().stepSeconds(1);                                               // the welcome talk slides in
  driver().tap(engine::Vec2(320, 480));                                  // and is dismissed
  ZOL_SelectLevelTipLayer* intro = waitFor<ZOL_SelectLevelTipLayer>(3);  // after the 1.2 s drive
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->getLevel(), 1);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LevelIndexCarIn_1"), 1);

  driver().tap(intro->getStartButton());
  ZOL_SelectDoneOrNot* closeUp = waitFor<ZOL_SelectDoneOrNot>(2);
  ASSERT_NE(closeUp, nullptr);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  driver().tap(engine::Vec2(win.width * 0.5f, win.height * 0.3f));

  TreatmentStandInLayer* leg = waitFor<TreatmentStandInLayer>(2);
  ASSERT_NE(leg, nullptr);
  EXPECT_EQ(leg->getLevel(), 1);
  driver().tap(engine::Vec2(320, 480));

  ZOL_DisplayScene* result = waitFor<ZOL_DisplayScene>(2);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_1_PASSED_1"));
  driver().stepSeconds(2);
  driver().tap(result->getDoneButton());

  ASSERT_NE(waitFor<ZOL_HallScene>(2), nullptr);
  // The car drives on from sign 1 to sign 2 and opens the second level's intro.
  ZOL_SelectLevelTipLayer* next = waitFor<ZOL_SelectLevelTipLayer>(4);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->getLevel(), 2);
}

}  // namespace
