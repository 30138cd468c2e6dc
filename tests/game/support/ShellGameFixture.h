// The fixture of the catalogue games' tests: a fresh headless session with the mini-game globals
// at their load values, one real game registered in the game switch for its id, and the road a
// player takes with it: the catalogue and its rules screen (or a hall's challenge rules), the
// start button, the countdown, the game-over OK and the shell's buttons. Every call runs frames.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Counters.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "game/support/ShellPlayer.h"
#include "minigames/shell/GameSwitch.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGameReminder.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

class ShellGameFixture : public engine::test::EngineTest {
 protected:
  // The live objects a leak would leave behind.
  struct Live {
    long nodes = 0;
    long listeners = 0;
    long timers = 0;
    bool operator==(const Live& o) const {
      return nodes == o.nodes && listeners == o.listeners && timers == o.timers;
    }
  };
  static Live live() {
    const engine::Counters& c = engine::counters();
    return Live{c.liveNodes, c.liveListeners, c.liveTimers};
  }

  void registerGame(int gameId, GameSwitch::SceneFactory factory) {
    gameId_ = gameId;
    globle_GameId = -1;
    isMiniGamePractice = true;
    targetScore = 0;
    getCoin = 0;
    miniGameUnlockState = 0;
    GameSharedService::getGameInstance()->setPeopleIndex(1);
    GameSharedService::getGameInstance()->setMiniGameLevelIndex(0);
    shell_ = std::make_unique<ShellPlayer>(driver(), std::initializer_list<int>{});
    previousRow_ = GameSwitch::factoryFor(gameId);
    GameSwitch::registerGame(gameId, factory);
  }
  void TearDown() override {
    if (gameId_ != 0) GameSwitch::registerGame(gameId_, previousRow_);
    shell_.reset();
    EngineTest::TearDown();
  }
  ShellPlayer& shell() { return *shell_; }
  engine::Director* director() { return engine::Director::getInstance(); }

  // The catalogue, then the game's rules screen pushed over it as a catalogue cell does.
  void openPracticeRules() {
    driver().runScene(MiniGameMainPage::scene(6, false));
    driver().step();
    beforeRules = live();
    globle_GameId = gameId_;
    targetScore = target[gameId_ - 1];
    director()->pushScene(MiniGameReminder::scene(gameId_));
    driver().step();
  }
  // A scene standing for the hall, then the game's challenge rules pushed over it.
  void openChallengeRules(int goal) {
    driver().runScene(engine::Scene::create());
    driver().step();
    beforeRules = live();
    globle_GameId = gameId_;
    isMiniGamePractice = false;
    targetScore = goal;
    GameSharedService::getGameInstance()->setMiniGameLevelIndex(1);
    director()->pushScene(MiniGameReminder::scene(1));
    driver().step();
  }

  // Start on the rules screen; the new game, or null.
  template <class Game>
  Game* start() {
    if (!shell().press("start.png")) return nullptr;
    return shell().waitFor<Game>(1);
  }
  // Frames until the countdown has handed over (the game's play state reads 0).
  template <class Game>
  bool waitForPlay(Game* game, int limit = 400) {
    for (int frame = 0; frame < limit && game->playState() != 0; ++frame) driver().step();
    return game->playState() == 0;
  }
  // The game-over pop-up's OK, once its panel has popped in.
  bool pressOk() {
    driver().stepSeconds(0.4);
    return shell().press("ok1.png");
  }

  // Frames until the game's play is over (its play state positive); -1 after `limit`.
  template <class Game>
  int framesUntilOver(Game* game, int limit = 3000) {
    for (int frame = 0; frame < limit; ++frame) {
      if (game->playState() > 0) return frame;
      driver().step();
    }
    return -1;
  }

  // From the practice rules screen: start, play a little with `play`, pause and restart, then
  // pause and quit. The restarted game starts as the first did, and quitting leaves no more
  // than lived before the rules screen.
  template <class Game>
  void expectRestartAndQuitLeaveNothing(const std::function<void(Game*)>& play) {
    openPracticeRules();
    Game* game = start<Game>();
    ASSERT_NE(game, nullptr);
    const Live atStart = live();
    ASSERT_TRUE(waitForPlay(game));
    play(game);
    ASSERT_TRUE(shell().press("pause1.png"));
    driver().step();
    ASSERT_TRUE(shell().press("re1.png"));
    driver().step();
    Game* fresh = driver().findByClass<Game>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->playState(), -1);
    EXPECT_EQ(live(), atStart);
    ASSERT_TRUE(waitForPlay(fresh));
    play(fresh);
    ASSERT_TRUE(shell().press("pause1.png"));
    driver().step();
    ASSERT_TRUE(shell().press("quit1.png"));
    driver().step(2);
    EXPECT_EQ(driver().findByClass<Game>(), nullptr);
    EXPECT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
    EXPECT_EQ(live(), beforeRules);
  }
  // The result screen's done after its ready time; back under the rules screen nothing more
  // lives than before it.
  void expectDoneLeavesNothing() {
    driver().stepSeconds(1);
    ASSERT_TRUE(shell().press("done1.png"));
    driver().step(2);
    EXPECT_EQ(live(), beforeRules);
  }

  int gameId_ = 0;
  GameSwitch::SceneFactory previousRow_ = nullptr;  // put back at the end
  Live beforeRules;                                 // what lived with the scene under the rules screen alone

 private:
  std::unique_ptr<ShellPlayer> shell_;
};
