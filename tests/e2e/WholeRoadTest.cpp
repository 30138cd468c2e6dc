// Plays through the real scenes: title, client choice, the hall's first visit, the level 1 intro
// and close-up, the treatment, the result and on to sign 2; and a stop's challenge and key talk.
#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "engine/host/Application.h"
#include "engine/scene/Director.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/ZOL_HallScene.h"
#include "flow/ZOL_MiniGameTipLayer.h"
#include "flow/ZOL_SelectDoneOrNot.h"
#include "flow/ZOL_SelectLevelTipLayer.h"
#include "flow/ZOL_SelectPersonScene.h"
#include "flow/ZOL_StartScene.h"
#include "flow/ZOL_WelcomePlepleTalk.h"
#include "game/support/ShellPlayer.h"
#include "minigames/shell/MiniGameReminder.h"
#include "minigames/shell/MiniGameResultLayer.h"
#include "minigames/shell/ShellGlobals.h"
#include "treatments/leg/ZOL_LegSpaScene.h"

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

  ZOL_LegSpaScene* leg = waitFor<ZOL_LegSpaScene>(2);
  ASSERT_NE(leg, nullptr);
  // The treatment's own play is the leg scene's test; here the balloons' end closes it.
  driver().stepSeconds(1);
  leg->CheerfulBalloonActionEnd();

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

// After level 2 the car drives to the first stop; the stop's challenge is pushed over the hall, and
// when it pops back won the same hall hands over the key and drives on to the third sign.
TEST_F(E2E_WholeRoad, FromLevelTwoThroughTheFirstStopToTheThirdSign) {
  engine::UserDefault* store = driver().store();
  store->setBoolForKey("LEVEL_1_PASSED_1", true);
  store->setBoolForKey("LEVEL_2_PASSED_1", true);
  store->setIntegerForKey("LevelIndexCarIn_1", 2);
  store->flush();
  ShellPlayer shell(driver(), {1});  // the tests' own game stands in for the first stop's game
  GameApplication game;
  ASSERT_TRUE(driver().launch(*engine::Application::getInstance()));
  ZOL_StartScene* title = waitFor<ZOL_StartScene>(1);
  ASSERT_NE(title, nullptr);
  driver().stepSeconds(1);
  driver().tap(title->getStartItem());
  ASSERT_NE(waitFor<ZOL_SelectPersonScene>(1), nullptr);
  driver().tap(driver().findByTag(4010));

  ZOL_HallScene* hall = waitFor<ZOL_HallScene>(1);
  ASSERT_NE(hall, nullptr);
  ASSERT_NE(waitFor<ZOL_MiniGameTipLayer>(2), nullptr);                          // after the 1.2 s drive
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("LevelIndexCarIn_1"), 14);  // at stop 1
  driver().stepSeconds(0.5);
  engine::Node* start = driver().findByPicture("ui_tcba_1.png");
  ASSERT_NE(start, nullptr);
  driver().tap(start);

  MiniGameReminder* rules = waitFor<MiniGameReminder>(2);
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(driver().findByClass<ZOL_MiniGameTipLayer>(), nullptr);
  // Won through the shell: rules, countdown, play to the target, the challenge result's done.
  EXPECT_EQ(targetScore, 10);
  shell.playFromRules(targetScore);
  ASSERT_NE(driver().findByClass<MiniGameResultLayer>(), nullptr);
  ASSERT_TRUE(shell.press("done1.png"));
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_1_MINI_1"));

  ZOL_WelcomePlepleTalk* keyTalk = waitFor<ZOL_WelcomePlepleTalk>(1);
  ASSERT_NE(keyTalk, nullptr);
  EXPECT_EQ(driver().findByClass<ZOL_HallScene>(), hall);
  EXPECT_NE(keyTalk->getKeySprite(), nullptr);
  driver().stepSeconds(1);
  driver().tap(engine::Vec2(320, 480));
  ZOL_SelectLevelTipLayer* intro = waitFor<ZOL_SelectLevelTipLayer>(3);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->getLevel(), 3);
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("LevelIndexCarIn_1"), 3);
}

}  // namespace
