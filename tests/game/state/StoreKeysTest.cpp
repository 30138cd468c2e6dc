// The store's keys are the game's own strings: files written by earlier builds must still read.
#include <functional>
#include <string>

#include "SharedStateFixture.h"
#include "engine/services/UserDefault.h"
#include "state/AppServiceStore.h"
#include "state/GameDataService.h"
#include "state/GameSharedService.h"
#include "state/MiniGameSharedService.h"
#include "state/StoreKeys.h"

namespace {

// The key is held as a std::string because some keys are built from numbers and others are
// constants; comparing it with the literal then compares the text, not two pointers.
struct Named {
  std::string key;
  const char* literal;
};

// The literals are spelled out here rather than taken from StoreKeys, so a changed constant fails
// the test. Odd spellings such as UNLCOK are part of the key: correcting one would leave the
// values already saved under it unread.
TEST_F(Flow_SharedState, EveryKeyIsTheGamesOwnString) {
  const Named keys[] = {
      {StoreKeys::levelPassed(1, 4), "LEVEL_1_PASSED_4"},
      {StoreKeys::levelPassed(7, 1), "LEVEL_7_PASSED_1"},
      {StoreKeys::stopWon(3, 2), "LEVEL_3_MINI_2"},
      {StoreKeys::carState(4), "LevelIndexCarIn_4"},
      {StoreKeys::kCurrentPerson, "CURRENT_PERSON_INDEX"},
      {StoreKeys::kCoins, "My_Coins"},
      {StoreKeys::kGems, "My_Gems"},
      {StoreKeys::kPlayerLevel, "CURRENT_LEVEL"},
      {StoreKeys::kLevelUpLevel, "My_Level"},
      {StoreKeys::kMiniGameCoins, "CURRENT_MINI_GETCOINS"},
      {StoreKeys::kToolWinCoins, "KEY_WIN_COINS"},
      {StoreKeys::kResultPicture, "picture"},
      {StoreKeys::bestScore(1), "GAME_JUMPLADDER_HIGHSCORE"},
      {StoreKeys::bestScore(2), "GAME_SIX_HIGHSCORE"},
      {StoreKeys::bestScore(3), "GAME_FIVE_HIGHSCORE"},
      {StoreKeys::bestScore(4), "GAME_HITBRICK_HIGHSCORE"},
      {StoreKeys::bestScore(5), "GAME_FISHING_HIGHSCORE"},
      {StoreKeys::bestScore(6), "GAME_ONE_HIGHSCORE"},
      {StoreKeys::bestScore(7), "GAME_TWO_HIGHSCORE"},
      {StoreKeys::bestScore(8), "GAME_THREE_HIGHSCORE"},
      {StoreKeys::bestScore(9), "GAME_FOUR_HIGHSCORE"},
      {StoreKeys::kArmUnlock, "ARM_UNLCOK_MIANMO"},
      {StoreKeys::kFootUnlock, "FOOT_UNLCOK_MAOJIN"},
      {StoreKeys::kHandUnlock, "HAND_UNLCOK_RUIFULU"},
      {StoreKeys::kBackUnlock, "UNLOCK_BACKSPA_GANLANYOU"},
      {StoreKeys::kFaceUnlock, "UNLOCK_FACECLEAN_SHUANGFUSHUI"},
      {StoreKeys::kLegUnlock, "UNLOCK_LEGSPA_XIANGSHUI"},
      {StoreKeys::kFacePurchase, "ui_js_7.png"},
      {StoreKeys::kBonusTimes, "SANDBOX_CURRENT_BONUS_TIMES"},
      {StoreKeys::kBonusPreSaveTime, "SANDBOX_BONUS_PRE_SAVE_TIME"},
      {StoreKeys::kShortcutOfferCount, "UDK_RESUME_APP_NUM"},
      {StoreKeys::kHasShortcut, "UDK_HAS_ZYPHR_SHORTCUT"},
      {StoreKeys::kConfigVersionCache, "kAppConfigVersionCache"},
      {StoreKeys::kConfigCache, "kAppConfigCache"},
      {StoreKeys::kCustomCBCache, "kCustomCBCache"},
  };
  for (const Named& named : keys) EXPECT_EQ(named.key, named.literal);
  // Best scores exist for games 1 to 9 only. The numbers on either side give a null pointer, which
  // is checked apart from the table because a std::string cannot be built from null.
  EXPECT_EQ(StoreKeys::bestScore(0), nullptr);
  EXPECT_EQ(StoreKeys::bestScore(10), nullptr);
}

// Each accessor writes under the exact string and reads back what a file holds there; the
// flushed ones survive a reload.
TEST_F(Flow_SharedState, TheAccessorsWriteAndReadTheirOwnKey) {
  struct Case {
    const char* key;
    std::function<void()> write;
    std::function<int()> read;
  };
  // Each write leaves the value 1, so a single expectation in the loop serves them all: flags are
  // converted to int, and the version, which is kept as text, goes through stoi.
  const Case cases[] = {
      {"LEVEL_3_MINI_2", [] { GameSharedService::getGameInstance()->setIsStopWon(3, 2); },
       [] { return int(GameSharedService::getGameInstance()->getIsStopWon(3, 2)); }},
      {"ARM_UNLCOK_MIANMO", [] { GameSharedService::getGameInstance()->setUnlocked(StoreKeys::kArmUnlock); },
       [] { return int(GameSharedService::getGameInstance()->getIsUnlocked(StoreKeys::kArmUnlock)); }},
      {"GAME_FOUR_HIGHSCORE", [] { MiniGameSharedService::getGameInstance()->setBestScore(9, 1); },
       [] { return MiniGameSharedService::getGameInstance()->getBestScore(9); }},
      {"My_Gems", [] { GameDataService::getGameInstance()->addGems(1); },
       [] { return GameDataService::getGameInstance()->getGems(); }},
      {"KEY_WIN_COINS", [] { GameDataService::getGameInstance()->setToolWinCoins(1); },
       [] { return GameDataService::getGameInstance()->getToolWinCoins(); }},
      {"SANDBOX_CURRENT_BONUS_TIMES",
       [] {
         // The explicit flush belongs to the write, since the loop reloads the store before it
         // reads.
         GameDataService::getGameInstance()->writeBonusTimesTaken(1);
         GameDataService::getGameInstance()->flush();
       },
       [] { return GameDataService::getGameInstance()->getBonusTimesTaken(); }},
      {"UDK_RESUME_APP_NUM",
       [] {
         // Flushed for the same reason as the bonus times above.
         AppServiceStore::writeShortcutOfferCount(1);
         AppServiceStore::flush();
       },
       [] { return AppServiceStore::getShortcutOfferCount(); }},
      {"kAppConfigVersionCache", [] { AppServiceStore::setConfigVersion("1"); },
       [] { return std::stoi(AppServiceStore::getConfigVersion()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    c.write();
    // Reloading between the write and the read makes the value come from what was saved. The
    // hasKey check is needed besides the read: a setter and getter that shared one wrong key would
    // still agree with each other. Being an ASSERT, it ends the whole test at the first missing
    // key, and the trace names that key.
    engine::UserDefault* store = driver().reloadStore();
    ASSERT_TRUE(store->hasKey(c.key));
    EXPECT_EQ(c.read(), 1);
  }
  // The other direction: values are planted under the literal keys and read through the accessors.
  // The 3 differs from the argument 4 passed to getCurrentPersonIndex, so a call that merely
  // echoed its argument would fail.
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey("CURRENT_PERSON_INDEX", 3);
  store->setIntegerForKey("My_Level", 6);
  store->setIntegerForKey("picture", 2);
  EXPECT_EQ(GameSharedService::getGameInstance()->getCurrentPersonIndex(4), 3);
  EXPECT_EQ(GameDataService::getGameInstance()->getLevelUpLevel(), 6);
  EXPECT_EQ(GameSharedService::getGameInstance()->getResultPicture(), 2);
}

// Tests both sides of the limit: with 30 gems, spending 31 is refused and leaves the balance
// whole, while spending exactly 30 is allowed and leaves 0. The reload shows that the spending was
// saved, and the last check that gems do not announce a change of coins.
TEST_F(Flow_SharedState, GemsAreSpentOnlyWhenThereAreEnough) {
  GameDataService* data = GameDataService::getGameInstance();
  data->writeGems(30);
  EXPECT_FALSE(data->spendGems(31));
  EXPECT_EQ(data->getGems(), 30);
  EXPECT_TRUE(data->spendGems(30));
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Gems"), 0);
  EXPECT_EQ(countPosted("NOTIFICATION_COINS_NUM_CHANGE"), 0);
}

}  // namespace
