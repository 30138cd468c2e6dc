/*
 * Defines the mini-game road's shared variables and tables, and turns a final score into coins.
 * Ids start at 1 and rows at 0, so isMiniGameId must pass before a table is indexed.
 */
#include "state/ShellGlobals.h"

#include "engine/base/Log.h"
#include "state/MiniGameSharedService.h"

int globle_GameId = -1;
bool isMiniGamePractice = true;
int targetScore = 0;
int getCoin = 0;
int miniGameUnlockState = 0;

const int target[kMiniGameCount] = {80, 1300, 10000, 80, 70, 40, 50, 80, 5500};
const int needLevel[kMiniGameCount] = {1, 3, 5, 6, 7, 8, 9, 10, 0};
const float MinigameFullCoinScores[kMiniGameCount] = {120, 2200, 30000, 100, 70, 54, 56, 90, 8000};

namespace {

constexpr int kCardMemoryId = 7;
constexpr float kCardMemoryRamp = 16;  // CardMemory pays only over its last points

}  // namespace

bool isMiniGameId(int gameId) { return gameId >= 1 && gameId <= kMiniGameCount; }

int miniGameCoinsForScore(int gameId, int score) {
  if (!isMiniGameId(gameId)) {
    engine::logError("miniGameCoinsForScore: no game %d, no coins", gameId);
    return 0;
  }
  const float full = MinigameFullCoinScores[gameId - 1];
  const float most = static_cast<float>(MiniGameSharedService::getGameInstance()->getMaxCoins());
  const float s = static_cast<float>(score);
  if (s > full) return static_cast<int>(most);
  if (score <= 0) return 0;  // a bomb can take a score below zero; coins never go negative
  if (gameId == kCardMemoryId) {
    if (s < full - kCardMemoryRamp) return 0;
    // CardMemory's full score is 56, so its ramp starts at 40: a score of 40 pays 0, 48 pays 50 *
    // 8 / 16 = 25, and 56 pays 50.
    return static_cast<int>(most * (s - (full - kCardMemoryRamp)) / kCardMemoryRamp);
  }
  const float perPoint = most / full;
  // For game 1, 61 points of 120 give about 25.4, paid as 25.
  return static_cast<int>(s * perPoint);
}
