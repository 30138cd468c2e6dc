// Every key the game keeps in the key-value store, and the builders of the per-client and
// per-game ones. A key is named here only: readers and writers go through the services, so that
// a renamed key cannot leave a reader looking where no writer writes.
#pragma once

#include <string>

// The int best-score keys of the mini-games, indexed by game id - 1 (kMiniGameCount rows).
extern const char* const MinigameHighScoreKeys[];

namespace StoreKeys {

// --- Progress on the hall road ---
std::string levelPassed(int level, int client);  // bool "LEVEL_<level>_PASSED_<client>"
std::string stopWon(int stop, int client);       // bool "LEVEL_<stop>_MINI_<client>"
std::string carState(int client);                // int "LevelIndexCarIn_<client>"
// int, the newest client the hall has opened
inline constexpr const char* kCurrentPerson = "CURRENT_PERSON_INDEX";

// --- Wallet and levels (int) ---
inline constexpr const char* kCoins = "My_Coins";
inline constexpr const char* kGems = "My_Gems";
inline constexpr const char* kPlayerLevel = "CURRENT_LEVEL";            // the data service's level
inline constexpr const char* kLevelUpLevel = "My_Level";                // the level-up dialog's own level
inline constexpr const char* kMiniGameCoins = "CURRENT_MINI_GETCOINS";  // coins of the last mini-game
inline constexpr const char* kToolWinCoins = "KEY_WIN_COINS";           // the tool notebook's coins
inline constexpr const char* kResultPicture = "picture";                // the result scene's picture number

// --- Mini-games ---
// The int best-score key of game id 1..9 (MinigameHighScoreKeys); null outside.
const char* bestScore(int gameId);

// --- Tools unlocked for good (bool) ---
inline constexpr const char* kArmUnlock = "ARM_UNLCOK_MIANMO";
inline constexpr const char* kFootUnlock = "FOOT_UNLCOK_MAOJIN";
inline constexpr const char* kHandUnlock = "HAND_UNLCOK_RUIFULU";
inline constexpr const char* kBackUnlock = "UNLOCK_BACKSPA_GANLANYOU";
inline constexpr const char* kFaceUnlock = "UNLOCK_FACECLEAN_SHUANGFUSHUI";
inline constexpr const char* kLegUnlock = "UNLOCK_LEGSPA_XIANGSHUI";
inline constexpr const char* kFacePurchase = "ui_js_7.png";  // what the face scene's tool purchase stores

// --- App services ---
inline constexpr const char* kBonusTimes = "SANDBOX_CURRENT_BONUS_TIMES";        // int, bonuses taken
inline constexpr const char* kBonusPreSaveTime = "SANDBOX_BONUS_PRE_SAVE_TIME";  // double, clock start
inline constexpr const char* kShortcutOfferCount = "UDK_RESUME_APP_NUM";         // int, comebacks counted
inline constexpr const char* kHasShortcut = "UDK_HAS_ZYPHR_SHORTCUT";            // bool
inline constexpr const char* kConfigVersionCache = "kAppConfigVersionCache";     // string
inline constexpr const char* kConfigCache = "kAppConfigCache";                   // document
inline constexpr const char* kCustomCBCache = "kCustomCBCache";                  // document

}  // namespace StoreKeys
