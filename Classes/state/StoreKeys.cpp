#include "state/StoreKeys.h"

#include "state/ShellGlobals.h"

const char* const MinigameHighScoreKeys[kMiniGameCount] = {
    "GAME_JUMPLADDER_HIGHSCORE", "GAME_SIX_HIGHSCORE",     "GAME_FIVE_HIGHSCORE",
    "GAME_HITBRICK_HIGHSCORE",   "GAME_FISHING_HIGHSCORE", "GAME_ONE_HIGHSCORE",
    "GAME_TWO_HIGHSCORE",        "GAME_THREE_HIGHSCORE",   "GAME_FOUR_HIGHSCORE",
};

namespace StoreKeys {

std::string levelPassed(int level, int client) {
  return "LEVEL_" + std::to_string(level) + "_PASSED_" + std::to_string(client);
}
std::string stopWon(int stop, int client) {
  return "LEVEL_" + std::to_string(stop) + "_MINI_" + std::to_string(client);
}
std::string carState(int client) { return "LevelIndexCarIn_" + std::to_string(client); }
const char* const kCurrentPerson = "CURRENT_PERSON_INDEX";

const char* const kCoins = "My_Coins";
const char* const kGems = "My_Gems";
const char* const kPlayerLevel = "CURRENT_LEVEL";
const char* const kLevelUpLevel = "My_Level";
const char* const kMiniGameCoins = "CURRENT_MINI_GETCOINS";
const char* const kToolWinCoins = "KEY_WIN_COINS";
const char* const kResultPicture = "picture";

const char* bestScore(int gameId) {
  return isMiniGameId(gameId) ? MinigameHighScoreKeys[gameId - 1] : nullptr;
}

const char* const kArmUnlock = "ARM_UNLCOK_MIANMO";
const char* const kFootUnlock = "FOOT_UNLCOK_MAOJIN";
const char* const kHandUnlock = "HAND_UNLCOK_RUIFULU";
const char* const kBackUnlock = "UNLOCK_BACKSPA_GANLANYOU";
const char* const kFaceUnlock = "UNLOCK_FACECLEAN_SHUANGFUSHUI";
const char* const kLegUnlock = "UNLOCK_LEGSPA_XIANGSHUI";
const char* const kFacePurchase = "ui_js_7.png";

const char* const kBonusTimes = "SANDBOX_CURRENT_BONUS_TIMES";
const char* const kBonusPreSaveTime = "SANDBOX_BONUS_PRE_SAVE_TIME";
const char* const kShortcutOfferCount = "UDK_RESUME_APP_NUM";
const char* const kHasShortcut = "UDK_HAS_ZYPHR_SHORTCUT";
const char* const kConfigVersionCache = "kAppConfigVersionCache";
const char* const kConfigCache = "kAppConfigCache";
const char* const kCustomCBCache = "kCustomCBCache";

}  // namespace StoreKeys
