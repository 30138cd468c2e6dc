/*
 * Puts a test game into the game switch for the given ids and drives it from the rules screen to
 * the game-over OK. The constructor saves the factories it replaces and the destructor puts them
 * back, so the player must outlive the scenes it starts from those ids.
 */
#include "game/support/ShellPlayer.h"

#include <gtest/gtest.h>

#include "game/minigames/shell/ShellTestGame.h"
#include "minigames/shell/GameSwitch.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

ShellPlayer::ShellPlayer(engine::test::TestDriver& driver, std::initializer_list<int> gameIds)
    : driver_(driver), ids_(gameIds) {
  // These settings are static and shared by all players, so each new player sets them again, even
  // with no ids.
  ShellTestGame::startMode = ShellTestGame::Start::CountDown;
  ShellTestGame::timeLimitSeconds = 5;
  ShellTestGame::scenesBuilt = 0;
  for (int id : ids_) {
    // Saved before the replacement and at the same index as its id, which the destructor relies
    // on.
    previous_.push_back(GameSwitch::factoryFor(id));
    GameSwitch::registerGame(id, &ShellTestGame::scene);
  }
}

ShellPlayer::~ShellPlayer() {
  for (std::size_t i = 0; i < ids_.size(); ++i) GameSwitch::registerGame(ids_[i], previous_[i]);
}

void ShellPlayer::resetRoad() {
  globle_GameId = -1;
  isMiniGamePractice = true;
  targetScore = 0;
  getCoin = 0;
  miniGameUnlockState = 0;
  GameSharedService::getGameInstance()->setPeopleIndex(1);
  GameSharedService::getGameInstance()->setMiniGameLevelIndex(0);
}

bool ShellPlayer::press(const std::string& picture) {
  engine::Node* button = driver_.findByPicture(MiniGameUtil::getUICommonPath(picture.c_str()));
  if (button == nullptr) return false;
  driver_.tap(button);
  return true;
}

ShellTestGame* ShellPlayer::game() const { return driver_.findByClass<ShellTestGame>(); }

ShellTestGame* ShellPlayer::startFromRules() {
  if (!press("start.png")) return nullptr;
  return waitFor<ShellTestGame>(1);
}

// Counts 60 frames to a second, so 0.5 allows 30 steps, with a last look after the final one.
bool ShellPlayer::waitForPlay(ShellTestGame* game, double seconds) {
  for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
    if (game->playState() == 0) return true;
    driver_.step();
  }
  return game->playState() == 0;
}

void ShellPlayer::finish(ShellTestGame* game, int score) {
  game->addScore(score);
  game->endPlay();
  driver_.stepSeconds(0.4);  // the panel pops in
  EXPECT_TRUE(press("ok1.png"));
}

void ShellPlayer::playFromRules(int score) {
  ShellTestGame* game = startFromRules();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(waitForPlay(game));
  finish(game, score);
}
