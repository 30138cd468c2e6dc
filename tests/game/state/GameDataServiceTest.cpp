/*
 * Checks how the coin balance, the level and the mini-game coins travel from the setters into the
 * store. The balance and the level are written only when they change, the mini-game coins on each
 * call, and only a change of the balance posts a notification. Most checks reload the store first,
 * which drops unflushed values, so they prove that a setter flushed.
 */
#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "SharedStateFixture.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "state/GameDataService.h"

namespace {

const char kCoinsChanged[] = "NOTIFICATION_COINS_NUM_CHANGE";

// Reads the raw file, past the values the store holds in memory. A file that cannot be opened
// gives an empty string.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST_F(Flow_SharedState, FreshInstallHasNoCoinsAndLevelOne) {
  GameDataService* data = GameDataService::getGameInstance();
  EXPECT_EQ(data->getCurrentCoins(), 0);
  EXPECT_EQ(data->getCurrentLevel(), 1);
  EXPECT_EQ(data->getCurrentMiniGameGetCoins(), 0);
}

TEST_F(Flow_SharedState, CoinsPostOnlyOnAChangeAndAfterTheFlush) {
  GameDataService* data = GameDataService::getGameInstance();
  // What an observer finds on disk when the change is announced, once the writes asked so far ended.
  std::string onDiskWhenPosted;
  engine::NotificationCenter::getInstance()->addObserver(
      nullptr,
      [&onDiskWhenPosted](engine::Ref*) {
        engine::UserDefault::getInstance()->waitForWrites();
        onDiskWhenPosted = fileText(engine::UserDefault::getInstance()->filePath());
      },
      kCoinsChanged);

  // A missing key reads as 0, so this is no change: nothing is posted and the key is not even
  // created.
  data->setCurrentCoins(0);  // the balance it already has
  EXPECT_EQ(countPosted(kCoinsChanged), 0);
  EXPECT_FALSE(driver().reloadStore()->hasKey("My_Coins"));

  data->setCurrentCoins(250);
  EXPECT_EQ(countPosted(kCoinsChanged), 1);
  EXPECT_NE(onDiskWhenPosted.find("\"My_Coins\""), std::string::npos) << onDiskWhenPosted;
  EXPECT_NE(onDiskWhenPosted.find("250"), std::string::npos) << onDiskWhenPosted;
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Coins"), 250);
  EXPECT_EQ(data->getCurrentCoins(), 250);

  data->setCurrentCoins(250);
  EXPECT_EQ(countPosted(kCoinsChanged), 1);
  // A negative balance is stored as it is, not raised to 0.
  data->setCurrentCoins(-5);
  EXPECT_EQ(countPosted(kCoinsChanged), 2);
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Coins"), -5);
}

TEST_F(Flow_SharedState, LevelIsWrittenOnlyOnAChangeAndPostsNothing) {
  GameDataService* data = GameDataService::getGameInstance();
  // Level 1 is what a missing key reads as, so the setter sees no change and creates no key.
  data->setCurrentLevel(1);
  EXPECT_FALSE(driver().reloadStore()->hasKey("CURRENT_LEVEL"));
  data->setCurrentLevel(3);
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("CURRENT_LEVEL"), 3);
  EXPECT_EQ(data->getCurrentLevel(), 3);
  EXPECT_TRUE(driver().notificationsPosted().empty());
}

TEST_F(Flow_SharedState, MiniGameCoinsAlwaysWriteAndAddUpIntoTheBalance) {
  GameDataService* data = GameDataService::getGameInstance();
  // Unlike the balance and the level, the value it already has is written too, so the key appears.
  data->setCurrentMiniGameGetCoins(0);
  EXPECT_TRUE(driver().reloadStore()->hasKey("CURRENT_MINI_GETCOINS"));
  data->setCurrentMiniGameGetCoins(60);
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("CURRENT_MINI_GETCOINS"), 60);

  data->setCurrentCoins(40);
  // Adds the mini-game coins to the balance: 40 + 60 = 100. The two posts counted below are one
  // for the 40 and one for the 100.
  data->levelUpInMiniGameUpLoadData();
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Coins"), 100);
  EXPECT_EQ(countPosted(kCoinsChanged), 2);
  EXPECT_EQ(data->getCurrentMiniGameGetCoins(), 60);  // left as it was

  data->setCurrentCoins(INT_MAX - 10);
  // The 60 mini-game coins are still there and are added again. The sum would pass INT_MAX by 50,
  // and the balance stops at INT_MAX instead of wrapping to a negative number.
  data->levelUpInMiniGameUpLoadData();
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Coins"), INT_MAX);
}
