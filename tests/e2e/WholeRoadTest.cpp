// Plays through the real scenes: title, client choice, the hall's first visit, the level 1 intro
// and close-up, the treatment, the result and on to sign 2; each of client 1's four stops won
// in its real game, with the key talk and the drive on; the drive past the sixth level to the next
// client; client 1's whole route unbroken from an empty store; the whole game, every client's
// route, from an empty store to its end; and the practice way from the title's mini-games button
// through the catalogue and back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DesktopJavaSide.h"
#include "engine/base/Counters.h"
#include "engine/host/Application.h"
#include "engine/scene/Director.h"
#include "engine/services/JavaBridge.h"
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
#include "game/support/ArmPlayer.h"
#include "game/support/BackPlayer.h"
#include "game/support/FacePlayer.h"
#include "game/support/FootPlayer.h"
#include "game/support/HandPlayer.h"
#include "game/support/LegPlayer.h"
#include "game/support/RoadGamePlayer.h"
#include "game/support/ShellPlayer.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGameReminder.h"
#include "minigames/shell/MiniGameResult.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"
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
    driver().tap(driver().findByTag(ZOL_SelectPersonScene::kClientTagBase + 1));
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

  // The stop's challenge won in its own real game, as the stop tip's table gives it: JumpLadder,
  // Jump, BirdFly, brick breaker. A lost game is played again through the failed result's
  // restart, up to kStopTries games.
  void playStop(int stop) { playStopIn(stop, kStopGameIds[stop - 1]); }

  // Frames until `client` has come in and their welcome talk shows; null when it does not.
  ZOL_WelcomePlepleTalk* waitForTheNextClientsWelcome(int client = 2) {
    for (int frame = 0; frame < 60 * 8; ++frame) {
      driver().step();
      if (GameSharedService::getGameInstance()->getPeopleIndex() != client) continue;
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

  static int client() { return GameSharedService::getGameInstance()->getPeopleIndex(); }
  static std::string clientKey(const std::string& head) { return head + std::to_string(client()); }

  // The result scene of a passed level left through its done button, back to the hall.
  void leaveTheResult(int level) {
    ZOL_DisplayScene* result = waitFor<ZOL_DisplayScene>(2);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(
        driver().reloadStore()->getBoolForKey(clientKey("LEVEL_" + std::to_string(level) + "_PASSED_")));
    driver().stepSeconds(2);
    driver().tap(result->getDoneButton());
    ASSERT_NE(waitFor<ZOL_HallScene>(2), nullptr);
  }

  // A stop's challenge won in its real game, the key handed over, the talk dismissed.
  void playStopIn(int stop, int gameId) {
    ASSERT_NE(waitFor<ZOL_MiniGameTipLayer>(6), nullptr) << stop;  // after the drive
    EXPECT_EQ(driver().reloadStore()->getIntegerForKey(clientKey("LevelIndexCarIn_")), 13 + stop);
    driver().stepSeconds(0.5);
    engine::Node* start = driver().findByPicture("ui_tcba_1.png");
    ASSERT_NE(start, nullptr) << stop;
    driver().tap(start);
    ASSERT_NE(waitFor<MiniGameReminder>(2), nullptr) << stop;
    EXPECT_EQ(driver().findByClass<ZOL_MiniGameTipLayer>(), nullptr);
    EXPECT_EQ(globle_GameId, gameId);
    const RoadGamePlayer::Challenge outcome = RoadGamePlayer(driver()).playChallenge(stop, kStopTries);
    ASSERT_TRUE(outcome.won) << "stop " << stop << " of client " << client() << ": "
                             << ::testing::PrintToString(outcome.scores) << " for " << targetScore;
    driver().tap(driver().findByPicture("MiniGames/UICommon/done1.png"));
    ZOL_WelcomePlepleTalk* keyTalk = waitFor<ZOL_WelcomePlepleTalk>(1);
    ASSERT_NE(keyTalk, nullptr) << stop;
    EXPECT_NE(keyTalk->getKeySprite(), nullptr);
    EXPECT_NE(driver().findByClass<ZOL_HallScene>(), nullptr);  // the same hall, popped back to
    EXPECT_TRUE(driver().reloadStore()->getBoolForKey(clientKey("LEVEL_" + std::to_string(stop) + "_MINI_")));
    driver().stepSeconds(1);
    driver().tap(engine::Vec2(320, 480));
  }

  // The shown client's route from the intro of level 1: each level's intro, its real treatment
  // played to the result, and the stop before the next sign won, up to the car's drive on after
  // the sixth level. Nothing of the levels and stops behind stays alive: each intro finds as many
  // nodes alive as the first intro of the run (`hallNodes`, taken there when 0).
  void playRoute(long& hallNodes) {
    for (int level = 1; level <= 6; ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      ZOL_SelectLevelTipLayer* intro = waitFor<ZOL_SelectLevelTipLayer>(4);
      ASSERT_NE(intro, nullptr);
      EXPECT_EQ(intro->getLevel(), level);
      EXPECT_EQ(driver().reloadStore()->getIntegerForKey(clientKey("LevelIndexCarIn_")), level);
      if (hallNodes == 0) hallNodes = engine::counters().liveNodes;
      EXPECT_EQ(engine::counters().liveNodes, hallNodes);
      startLevel(intro);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(playTreatment(level));
      leaveTheResult(level);
      if (level >= 2 && level <= 5) playStop(level - 1);  // the stop before the next sign
      if (HasFatalFailure()) return;
    }
  }

  // Games a stop's challenge may take, as a player tries again: client 4's BirdFly is won in about
  // half the games (stop_table measures each stop), and each game is played on the session's
  // seeded random source.
  static constexpr int kStopTries = 10;
  static constexpr int kStopGameIds[4] = {1, 3, 2, 4};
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
  playRoute(hallNodes);
  if (HasFatalFailure()) return;
  ASSERT_NE(waitForTheNextClientsWelcome(), nullptr);
  engine::UserDefault* store = driver().reloadStore();
  for (int stop = 1; stop <= 4; ++stop)
    EXPECT_TRUE(store->getBoolForKey("LEVEL_" + std::to_string(stop) + "_MINI_1")) << stop;
}

// The whole game from an empty store to its end, on the session's fixed seed: the title, the
// client choice and client 1's route, then the car on to clients 2, 3 and 4 in the same hall, each
// level in its real treatment through its result scene and each stop won in its real game, until
// client 4's car leaves the map. The Java side is the desktop stand-in: the locked tools of the
// first visits are unlocked by a tap that asks it for the rewarded video, whose end it reports
// from its own thread. Then the store, read back from disk, holds the whole progress.
class E2E_WholeGame : public E2E_WholeRoute {
 protected:
  void SetUp() override {
    E2E_WholeRoute::SetUp();
    desktop_ = std::make_shared<DesktopJavaSide>("1.0", 0.05);
    previous_ = engine::JavaBridge::setBackend(desktop_);
  }
  void TearDown() override {
    engine::JavaBridge::setBackend(previous_);
    desktop_.reset();
    E2E_WholeRoute::TearDown();
  }

  std::shared_ptr<DesktopJavaSide> desktop_;
  std::shared_ptr<engine::JavaBackend> previous_;
};

TEST_F(E2E_WholeGame, FromAnEmptyStoreThroughEveryClientsRouteToTheEnd) {
  GameApplication game;
  launchAsClientOne();
  ASSERT_NE(waitFor<ZOL_HallScene>(1), nullptr);
  driver().stepSeconds(1);
  driver().tap(engine::Vec2(320, 480));  // client 1's welcome talk
  long hallNodes = 0;
  for (int client = 1; client <= 4; ++client) {
    SCOPED_TRACE("client " + std::to_string(client));
    ASSERT_EQ(GameSharedService::getGameInstance()->getPeopleIndex(), client);
    playRoute(hallNodes);
    if (HasFatalFailure()) return;
    if (client == 4) break;
    ASSERT_NE(waitForTheNextClientsWelcome(client + 1), nullptr);
    driver().stepSeconds(1);
    driver().tap(engine::Vec2(320, 480));
  }
  // Client 4's car takes 2.4 s off the map, and the route is finished.
  for (int frame = 0; frame < 60 * 4 && !driver().store()->getBoolForKey("LEVEL_7_PASSED_4"); ++frame)
    driver().step();
  EXPECT_TRUE(driver().store()->getBoolForKey("LEVEL_7_PASSED_4"));
  EXPECT_EQ(driver().findByClass<ZOL_WelcomePlepleTalk>(), nullptr);
  EXPECT_TRUE(driver().logContains("desktop Java side: rewarded video completed"));

  engine::UserDefault* store = driver().reloadStore();
  EXPECT_EQ(store->getIntegerForKey("CURRENT_PERSON_INDEX"), 4);
  for (int client = 1; client <= 4; ++client) {
    SCOPED_TRACE("client " + std::to_string(client));
    const std::string c = std::to_string(client);
    for (int level = 1; level <= 6; ++level)
      EXPECT_TRUE(store->getBoolForKey("LEVEL_" + std::to_string(level) + "_PASSED_" + c)) << level;
    EXPECT_EQ(store->getBoolForKey("LEVEL_7_PASSED_" + c), client == 4);
    for (int stop = 1; stop <= 4; ++stop)
      EXPECT_TRUE(store->getBoolForKey("LEVEL_" + std::to_string(stop) + "_MINI_" + c)) << stop;
    EXPECT_EQ(store->getIntegerForKey("LevelIndexCarIn_" + c), 6);
  }
  for (const char* unlock :
       {"UNLOCK_LEGSPA_XIANGSHUI", "UNLOCK_BACKSPA_GANLANYOU", "UNLOCK_FACECLEAN_SHUANGFUSHUI",
        "FOOT_UNLCOK_MAOJIN", "HAND_UNLCOK_RUIFULU", "ARM_UNLCOK_MIANMO"})
    EXPECT_TRUE(store->getBoolForKey(unlock)) << unlock;
  // The best scores of the stops' games reach client 4's targets.
  const char* const bestKeys[4] = {"GAME_JUMPLADDER_HIGHSCORE", "GAME_FIVE_HIGHSCORE", "GAME_SIX_HIGHSCORE",
                                   "GAME_HITBRICK_HIGHSCORE"};
  for (int stop = 1; stop <= 4; ++stop)
    EXPECT_GE(store->getIntegerForKey(bestKeys[stop - 1]), MinigameTargetScores[12 + stop - 1])
        << bestKeys[stop - 1];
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
