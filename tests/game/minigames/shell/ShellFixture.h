// The fixture of the mini-game shell's tests: a fresh headless session, the globals and the shared
// stop and client put back to their load values, and the tests' own game in the switch for the
// games the road plays here (1 for the first hall stop, 6 for practice).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "game/minigames/shell/ShellTestGame.h"
#include "game/support/ShellPlayer.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGameReminder.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

class MiniGame_Shell : public engine::test::EngineTest {
 protected:
  static constexpr int kPracticeGame = 6;
  static constexpr int kStopGame = 1;

  void SetUp() override {
    EngineTest::SetUp();
    ShellPlayer::resetRoad();
    player_ = std::make_unique<ShellPlayer>(driver(), std::initializer_list<int>{kStopGame, kPracticeGame});
  }
  void TearDown() override {
    player_.reset();
    EngineTest::TearDown();
  }
  ShellPlayer& player() { return *player_; }
  engine::Director* director() { return engine::Director::getInstance(); }

  // The catalogue, then the rules screen pushed over it as a catalogue cell does.
  MiniGameMainPage* openPracticeRules(int gameId = kPracticeGame) {
    driver().runScene(MiniGameMainPage::scene(6, false));
    MiniGameMainPage* catalogue = driver().findByClass<MiniGameMainPage>();
    globle_GameId = gameId;
    targetScore = target[gameId - 1];
    director()->pushScene(MiniGameReminder::scene(gameId));
    driver().step();
    return catalogue;
  }
  // A scene standing for the hall, then the rules screen of a challenge pushed over it.
  engine::Scene* openChallengeRules(int target, int stop = 1) {
    engine::Scene* pusher = engine::Scene::create();
    driver().runScene(pusher);
    globle_GameId = kStopGame;
    isMiniGamePractice = false;
    targetScore = target;
    GameSharedService::getGameInstance()->setMiniGameLevelIndex(stop);
    director()->pushScene(MiniGameReminder::scene(stop));
    driver().step();
    return pusher;
  }

  // Presses `button` and expects a new game from its start: one more scene built, score 0, a
  // full clock, waiting for its start overlay.
  ShellTestGame* expectNewGameAfter(const char* button) {
    const int built = ShellTestGame::scenesBuilt;
    EXPECT_TRUE(player().press(button));
    driver().step();
    EXPECT_EQ(ShellTestGame::scenesBuilt, built + 1);
    ShellTestGame* fresh = player().game();
    EXPECT_NE(fresh, nullptr);
    if (fresh == nullptr) return nullptr;
    EXPECT_EQ(fresh->score(), 0);
    EXPECT_EQ(fresh->playState(), -1);
    EXPECT_EQ(fresh->secondsLeft(), ShellTestGame::timeLimitSeconds);
    return fresh;
  }

  // From the rules screen: start, play, pause and quit; false when a step could not be taken.
  bool playThenQuitFromPause() {
    ShellTestGame* game = player().startFromRules();
    if (game == nullptr || !player().waitForPlay(game) || !player().press("pause1.png")) return false;
    driver().step();
    if (!player().press("quit1.png")) return false;
    driver().step();
    return true;
  }

  std::vector<std::string> adCalls() {
    std::vector<std::string> out;
    for (const std::string& call : driver().java().journal())
      if (call.rfind("showAD(", 0) == 0) out.push_back(call);
    return out;
  }

 private:
  std::unique_ptr<ShellPlayer> player_;
};
