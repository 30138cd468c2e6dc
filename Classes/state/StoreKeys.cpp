/*
 * Builds store keys from numbers and looks up best-score keys by game id. The strings are the
 * saved data's names, so changing one orphans the values stored under it.
 */
#include "state/StoreKeys.h"

#include "state/ShellGlobals.h"

// Row order follows the game ids, not the words in the names: id 2 uses the "SIX" key.
const char* const MinigameHighScoreKeys[kMiniGameCount] = {
    "GAME_JUMPLADDER_HIGHSCORE", "GAME_SIX_HIGHSCORE",     "GAME_FIVE_HIGHSCORE",
    "GAME_HITBRICK_HIGHSCORE",   "GAME_FISHING_HIGHSCORE", "GAME_ONE_HIGHSCORE",
    "GAME_TWO_HIGHSCORE",        "GAME_THREE_HIGHSCORE",   "GAME_FOUR_HIGHSCORE",
};

namespace StoreKeys {

// Level 3 for client 2 gives "LEVEL_3_PASSED_2".
std::string levelPassed(int level, int client) {
  return "LEVEL_" + std::to_string(level) + "_PASSED_" + std::to_string(client);
}
std::string stopWon(int stop, int client) {
  return "LEVEL_" + std::to_string(stop) + "_MINI_" + std::to_string(client);
}
std::string carState(int client) { return "LevelIndexCarIn_" + std::to_string(client); }

const char* bestScore(int gameId) {
  return isMiniGameId(gameId) ? MinigameHighScoreKeys[gameId - 1] : nullptr;
}

}  // namespace StoreKeys
