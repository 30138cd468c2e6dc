// Plays through the real scenes: title, client choice, the hall's first visit, the level 1 intro
// and close-up, the treatment, the result and on to sign 2; each of client 1's four stops won
// in its real game, with the key talk and the drive on; the drive past the sixth level to the next
// client; client 1's whole route unbroken from an empty store; and the practice way from the
// title's mini-games button through the catalogue and back.
#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "engine/base/Counters.h"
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
#include "flow/state/GameSharedService.h"
#include "game/support/ArmPlayer.h"
#include "game/support/BackPlayer.h"
#include "game/support/FacePlayer.h"
#include "game/support/FootPlayer.h"
#include "game/support/HandPlayer.h"
#include "game/support/LegPlayer.h"
#include "game/support/RoadGamePlayer.h"
#include "game/support/ShellPlayer.h"
#include "minigames/birdfly/MiniGameBirdFlyScene.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/jump/MiniGameJumpScene.h"
#include "minigames/jumpladder/MiniGameJumpLadderScene.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGameReminder.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"
#include "minigames/shell/ShellGlobals.h"
#include "treatments/frame/TreatmentScene.h"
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

  // From the launch through the title and the choice of client 1; the hall follows.
  void launchAsClientOne() {
    ASSERT_TRUE(driver().launch(*engine::Application::getInstance()));
    ZOL_StartScene* title = waitFor<ZOL_StartScene>(1);
    ASSERT_NE(title, nullptr);
    driver().stepSeconds(1);
    driver().tap(title->getStartItem());
    ASSERT_NE(waitFor<ZOL_SelectPersonScene>(1), nullptr);
    driver().tap(driver().findByTag(4010));
  }

  // The running treatment of `level` played through to its result scene.
  bool playTreatment(int level) {
    if (waitFor<TreatmentScene>(2) == nullptr) return false;
    switch (level) {
      case 1:
        return LegPlayer(driver()).playToResult();
      case 2:
        return BackPlayer(driver()).playToResult();
      case 3:
        return FacePlayer(driver()).playToResult();
      case 4:
        return FootPlayer(driver()).playToResult();
      case 5:
        return HandPlayer(driver()).playToResult();
      default:
        return ArmPlayer(driver()).playToResult();
    }
  }

  // The stop's own game, as the stop tip's table gives it: JumpLadder, Jump, BirdFly, brick breaker.
  void playStop(int stop) {
    switch (stop) {
      case 1:
        playStopIn<MiniGameJumpLadderScene>(
            1, 1, [](RoadGamePlayer& p, int target) { return p.playJumpLadder(target); });
        break;
      case 2:
        playStopIn<MiniGameJumpScene>(2, 3, [](RoadGamePlayer& p, int target) { return p.playJump(target); });
        break;
      case 3:
        playStopIn<MiniGameBirdFlyScene>(3, 2,
                                         [](RoadGamePlayer& p, int target) { return p.playBirdFly(target); });
        break;
      default:
        playStopIn<MiniGameBreakOutScene>(
            4, 4, [](RoadGamePlayer& p, int target) { return p.playBreakOut(target); });
        break;
    }
  }

  // Frames until client 2 has come in and their welcome talk shows; null when it does not.
  ZOL_WelcomePlepleTalk* waitForTheNextClientsWelcome() {
    for (int frame = 0; frame < 60 * 8; ++frame) {
      driver().step();
      if (GameSharedService::getGameInstance()->getPeopleIndex() != 2) continue;
      if (auto* welcome = driver().findByClass<ZOL_WelcomePlepleTalk>()) return welcome;
    }
    return nullptr;
  }

  // The intro's start pressed; for the leg, the close-up tapped in its tap area too.
  void startLevel(ZOL_SelectLevelTipLayer* intro) {
    const int level = intro->getLevel();
    driver().tap(intro->getStartButton());
    if (level != 1) return;
    ASSERT_NE(waitFor<ZOL_SelectDoneOrNot>(2), nullptr);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    driver().tap(engine::Vec2(win.width * 0.5f, win.height * 0.3f));
  }

  // The result scene of a passed level left through its done button, back to the hall.
  void leaveTheResult(int level) {
    ZOL_DisplayScene* result = waitFor<ZOL_DisplayScene>(2);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_" + std::to_string(level) + "_PASSED_1"));
    driver().stepSeconds(2);
    driver().tap(result->getDoneButton());
    ASSERT_NE(waitFor<ZOL_HallScene>(2), nullptr);
  }

  // A stop's challenge won in its real game, the key handed over, the talk dismissed.
  template <class Game, class Play>
  void playStopIn(int stop, int gameId, Play play) {
    ASSERT_NE(waitFor<ZOL_MiniGameTipLayer>(6), nullptr) << stop;  // after the drive
    EXPECT_EQ(driver().reloadStore()->getIntegerForKey("LevelIndexCarIn_1"), 13 + stop);
    driver().stepSeconds(0.5);
    engine::Node* start = driver().findByPicture("ui_tcba_1.png");
    ASSERT_NE(start, nullptr) << stop;
    driver().tap(start);
    ASSERT_NE(waitFor<MiniGameReminder>(2), nullptr) << stop;
    EXPECT_EQ(driver().findByClass<ZOL_MiniGameTipLayer>(), nullptr);
    EXPECT_EQ(globle_GameId, gameId);
    driver().tap(driver().findByPicture("MiniGames/UICommon/start.png"));
    ASSERT_NE(waitFor<Game>(2), nullptr) << stop;
    RoadGamePlayer player(driver());
    ASSERT_TRUE(play(player, targetScore)) << stop;
    driver().stepSeconds(0.4);
    driver().tap(driver().findByPicture("MiniGames/UICommon/ok1.png"));
    MiniGameResultLayer* result = waitFor<MiniGameResultLayer>(1);
    ASSERT_NE(result, nullptr) << stop;
    ASSERT_TRUE(result->isPassed()) << stop << ": " << result->getScore() << " of " << targetScore;
    driver().tap(driver().findByPicture("MiniGames/UICommon/done1.png"));
    ZOL_WelcomePlepleTalk* keyTalk = waitFor<ZOL_WelcomePlepleTalk>(1);
    ASSERT_NE(keyTalk, nullptr) << stop;
    EXPECT_NE(keyTalk->getKeySprite(), nullptr);
    EXPECT_NE(driver().findByClass<ZOL_HallScene>(), nullptr);  // the same hall, popped back to
    EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_" + std::to_string(stop) + "_MINI_1"));
    driver().stepSeconds(1);
    driver().tap(engine::Vec2(320, 480));
  }
};

TEST_F(E2E_WholeRoad, FromTheTitleThroughLevelOneAndOnToTheNextSign) {
  GameApplication game;
  launchAsClientOne();
  ASSERT_NE(waitFor<ZOL_HallScene>(1), nullptr);
  driver().stepSeconds(1);                                               // the welcome talk slides in
  driver().tap(engine::Vec2(320, 480));                                  // and is dismissed
  ZOL_SelectLevelTipLayer* intro = waitFor<ZOL_SelectLevelTipLayer>(3);  // after the 1.2 s drive
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->getLevel(), 1);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LevelIndexCarIn_1"), 1);

  startLevel(intro);
  ZOL_LegSpaScene* leg = waitFor<ZOL_LegSpaScene>(2);
  ASSERT_NE(leg, nullptr);
  // The treatment's own play is the leg scene's test; here the balloons' end closes it.
  driver().stepSeconds(1);
  leg->CheerfulBalloonActionEnd();
  leaveTheResult(1);

  // The car drives on from sign 1 to sign 2 and opens the second level's intro.
  ZOL_SelectLevelTipLayer* next = waitFor<ZOL_SelectLevelTipLayer>(4);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->getLevel(), 2);
}

// Client 1's road with the car brought to each stop in turn (the levels before it passed): the
// car drives to the stop, its challenge is won in its own real game, the same hall hands over the
// key and the car drives on to the next level's intro.
class E2E_WholeRoadStops : public E2E_WholeRoad, public ::testing::WithParamInterface<int> {};

TEST_P(E2E_WholeRoadStops, EachStopIsWonInItsRealGameFromTheTitle) {
  const int stop = GetParam();
  engine::UserDefault* store = driver().store();
  for (int level = 1; level <= stop + 1; ++level)
    store->setBoolForKey("LEVEL_" + std::to_string(level) + "_PASSED_1", true);
  for (int done = 1; done < stop; ++done)
    store->setBoolForKey("LEVEL_" + std::to_string(done) + "_MINI_1", true);
  store->setIntegerForKey("LevelIndexCarIn_1", stop + 1);
  store->flush();
  GameApplication game;
  launchAsClientOne();
  ASSERT_NE(waitFor<ZOL_HallScene>(1), nullptr);

  playStop(stop);
  ZOL_SelectLevelTipLayer* intro = waitFor<ZOL_SelectLevelTipLayer>(4);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->getLevel(), stop + 2);
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("LevelIndexCarIn_1"), stop + 2);
}

INSTANTIATE_TEST_SUITE_P(ClientOne, E2E_WholeRoadStops, ::testing::Values(1, 2, 3, 4));

// Past the fourth stop and the sixth level the car leaves client 1's map and client 2 comes in.
TEST_F(E2E_WholeRoad, AfterTheSixthLevelTheCarDrivesOnToTheNextClientsWelcome) {
  engine::UserDefault* store = driver().store();
  for (int level = 1; level <= 6; ++level)
    store->setBoolForKey("LEVEL_" + std::to_string(level) + "_PASSED_1", true);
  for (int stop = 1; stop <= 4; ++stop)
    store->setBoolForKey("LEVEL_" + std::to_string(stop) + "_MINI_1", true);
  store->setIntegerForKey("LevelIndexCarIn_1", 6);
  store->flush();
  GameApplication game;
  launchAsClientOne();
  ASSERT_NE(waitFor<ZOL_HallScene>(1), nullptr);
  ASSERT_NE(waitForTheNextClientsWelcome(), nullptr);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("CURRENT_PERSON_INDEX"),
            2);  // flushed later
}

// Client 1's whole route in one run from an empty store, as a player drives it: each level's intro,
// its real treatment played to the result, each stop's real game won, and after the sixth level the
// car drives on to client 2's welcome. Some 20,000 frames: on the null renderer, which the other
// cases here leave drawing.
class E2E_WholeRoute : public E2E_WholeRoad {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions options;
    options.draw = false;
    return options;
  }
};

TEST_F(E2E_WholeRoute, ClientOnesWholeRouteUnbrokenFromAnEmptyStoreToTheNextClient) {
  GameApplication game;
  launchAsClientOne();
  ASSERT_NE(waitFor<ZOL_HallScene>(1), nullptr);
  driver().stepSeconds(1);
  driver().tap(engine::Vec2(320, 480));  // the welcome talk
  long hallNodes = 0;
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ZOL_SelectLevelTipLayer* intro = waitFor<ZOL_SelectLevelTipLayer>(4);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLevel(), level);
    EXPECT_EQ(driver().reloadStore()->getIntegerForKey("LevelIndexCarIn_1"), level);
    // Nothing of the levels and stops behind stays alive: each intro finds the hall as the first.
    if (level == 1) hallNodes = engine::counters().liveNodes;
    EXPECT_EQ(engine::counters().liveNodes, hallNodes);
    startLevel(intro);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(playTreatment(level));
    leaveTheResult(level);
    if (level >= 2 && level <= 5) playStop(level - 1);  // the stop before the next sign
    if (HasFatalFailure()) return;
  }
  ASSERT_NE(waitForTheNextClientsWelcome(), nullptr);
  engine::UserDefault* store = driver().reloadStore();
  for (int stop = 1; stop <= 4; ++stop)
    EXPECT_TRUE(store->getBoolForKey("LEVEL_" + std::to_string(stop) + "_MINI_1")) << stop;
}

TEST_F(E2E_WholeRoad, FromTheTitleThroughTheCatalogueAPracticeGameAndBack) {
  GameApplication game;
  ASSERT_TRUE(driver().launch(*engine::Application::getInstance()));
  ShellPlayer shell(driver(), {6});  // after the launch's registrations: the tests' game plays FindDiff
  ZOL_StartScene* title = waitFor<ZOL_StartScene>(1);
  ASSERT_NE(title, nullptr);
  driver().stepSeconds(1.5);
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* titleScene = director->getRunningScene();
  driver().tap(driver().findByPicture("common/pt_play4.png"));

  MiniGameMainPage* catalogue = waitFor<MiniGameMainPage>(1);
  ASSERT_NE(catalogue, nullptr);
  driver().step();  // the grid opens on the page's first frame
  engine::Node* cell = driver().find([](const engine::Node* n) {
    return n->getTag() == 6 && dynamic_cast<const engine::MenuItem*>(n) != nullptr;
  });
  ASSERT_NE(cell, nullptr);
  driver().tap(cell);
  ASSERT_NE(waitFor<MiniGameReminder>(1), nullptr);
  EXPECT_TRUE(isMiniGamePractice);
  EXPECT_EQ(targetScore, target[5]);

  shell.playFromRules(12);
  ASSERT_NE(waitFor<MiniGameResult>(1), nullptr);
  driver().stepSeconds(1);
  ASSERT_TRUE(shell.press("done1.png"));
  driver().step();
  EXPECT_EQ(driver().findByClass<MiniGameMainPage>(), catalogue);
  ASSERT_TRUE(shell.press("guanbi1.png"));
  driver().stepSeconds(0.7);
  EXPECT_EQ(director->getRunningScene(), titleScene);
  EXPECT_EQ(director->getSceneStackDepth(), 1u);
}

}  // namespace
