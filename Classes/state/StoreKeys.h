// Every key the game keeps in the key-value store, and the builders of the per-client and
// per-game ones. A key is named here only: readers and writers go through the services, so that
// a renamed key cannot leave a reader looking where no writer writes.
#pragma once

#include <string>

namespace StoreKeys {

// --- Progress on the hall road ---
std::string levelPassed(int level, int client);  // bool "LEVEL_<level>_PASSED_<client>"
std::string stopWon(int stop, int client);       // bool "LEVEL_<stop>_MINI_<client>"
std::string carState(int client);                // int "LevelIndexCarIn_<client>"
extern const char* const kCurrentPerson;         // int, the newest client the hall has opened

// --- Wallet and levels ---
extern const char* const kCoins;          // int
extern const char* const kGems;           // int
extern const char* const kPlayerLevel;    // int, the data service's level
extern const char* const kLevelUpLevel;   // int, the level-up dialog's own level
extern const char* const kMiniGameCoins;  // int, coins of the last mini-game
extern const char* const kToolWinCoins;   // int, the tool notebook's coins
extern const char* const kResultPicture;  // int, the result scene's picture number

// --- Mini-games ---
// The int best-score key of game id 1..9 (MinigameHighScoreKeys); null outside.
const char* bestScore(int gameId);

// --- Tools unlocked for good (bool) ---
extern const char* const kArmUnlock;
extern const char* const kFootUnlock;
extern const char* const kHandUnlock;
extern const char* const kBackUnlock;
extern const char* const kFaceUnlock;
extern const char* const kLegUnlock;
extern const char* const kFacePurchase;  // what the face scene's tool purchase stores

// --- App services ---
extern const char* const kBonusTimes;          // int, daily bonuses taken
extern const char* const kBonusPreSaveTime;    // double, when the bonus clock last started
extern const char* const kShortcutOfferCount;  // int, comebacks counted for the shortcut prompt
extern const char* const kHasShortcut;         // bool
extern const char* const kConfigVersionCache;  // string
extern const char* const kConfigCache;         // document
extern const char* const kCustomCBCache;       // document

}  // namespace StoreKeys
