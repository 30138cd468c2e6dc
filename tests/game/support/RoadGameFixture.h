// The fixture of the hall road's four games: a fresh headless session with the games in the game
// switch, a way to start one in practice or in a challenge, and the end of play through the
// game-over pop-up's OK to the result screen of the mode.
#pragma once

#include <string>

#include "engine/base/Counters.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "minigames/shell/GameSwitch.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "root/GameApplication.h"
#include "state/ShellGlobals.h"

class RoadGameTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameApplication::installRoutes();
    globle_GameId = -1;
    isMiniGamePractice = true;
    targetScore = 0;
  }
  void TearDown() override {
    for (int id = 1; id <= kMiniGameCount; ++id) GameSwitch::registerGame(id, nullptr);
    EngineTest::TearDown();
  }

  // Runs a new scene of the game from the switch in the mode, as the rules screen does.
  template <class Game>
  Game* start(int gameId, bool practice, int target = 0) {
    globle_GameId = gameId;
    isMiniGamePractice = practice;
    targetScore = practice ? ::target[gameId - 1] : target;
    driver().runScene(GameSwitch::sceneFor(gameId));
    return driver().findByClass<Game>();
  }
  // Steps until `done` holds; false after `frames`.
  template <class Done>
  bool stepUntil(Done done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) driver().step();
    return done();
  }
  bool press(const char* picture) {
    engine::Node* button = driver().findByPicture(MiniGameUtil::getUICommonPath(picture));
    if (button == nullptr) return false;
    driver().tap(button);
    return true;
  }
  // From the game-over pop-up: waits for it, presses OK; true once a result screen is up.
  bool okToResult() {
    if (!stepUntil([&] { return driver().findByClass<MiniGameGameOver>() != nullptr; }, 10)) return false;
    driver().stepSeconds(0.4);  // the panel pops in
    if (!press("ok1.png")) return false;
    driver().step();
    return driver().findByClass<ResultScreenFrame>() != nullptr;
  }
  int effectCount(const std::string& file) {
    int n = 0;
    for (const std::string& played : driver().effectsPlayed()) n += played == file ? 1 : 0;
    return n;
  }
  // Leaves through pause Quit, Restart or the result, and expects what the game made gone.
  struct Live {
    long nodes, listeners, timers;
  };
  static Live live() {
    const engine::Counters& c = engine::counters();
    return {c.liveNodes, c.liveListeners, c.liveTimers};
  }
  void expectLiveAt(const Live& start, const char* way) {
    driver().step(2);
    const Live now = live();
    EXPECT_EQ(now.nodes, start.nodes) << way;
    EXPECT_EQ(now.listeners, start.listeners) << way;
    EXPECT_EQ(now.timers, start.timers) << way;
  }
  // A challenge pushed over a bare scene, left by pause Quit, by pause Restart and then Quit, and
  // through a failed result's Quit after `endPlay` ended it: each time everything the game made
  // is gone. `waitPlay` starts play (the overlay's countdown or tap).
  template <class WaitPlay, class EndPlay>
  void expectCleanExits(int gameId, WaitPlay waitPlay, EndPlay endPlay) {
    globle_GameId = gameId;
    isMiniGamePractice = false;
    targetScore = 100000;
    driver().runScene(engine::Scene::create());
    driver().step(2);
    const Live start = live();
    engine::Director* director = engine::Director::getInstance();

    director->pushScene(GameSwitch::sceneFor(gameId));
    driver().step();
    waitPlay();
    ASSERT_TRUE(press("pause1.png"));
    driver().step();
    ASSERT_TRUE(press("quit1.png"));
    expectLiveAt(start, "pause Quit");

    director->pushScene(GameSwitch::sceneFor(gameId));
    driver().step();
    waitPlay();
    ASSERT_TRUE(press("pause1.png"));
    driver().step();
    ASSERT_TRUE(press("re1.png"));
    driver().step();
    waitPlay();
    ASSERT_TRUE(press("pause1.png"));
    driver().step();
    ASSERT_TRUE(press("quit1.png"));
    expectLiveAt(start, "pause Restart, then Quit");

    director->pushScene(GameSwitch::sceneFor(gameId));
    driver().step();
    waitPlay();
    endPlay();
    ASSERT_TRUE(okToResult());
    driver().stepSeconds(1);
    ASSERT_TRUE(press("quit1.png"));
    expectLiveAt(start, "the result's Quit");
  }
};
