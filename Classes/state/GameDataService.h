// The persisted wallet: coins, gems, player level, last mini-game coins and the dialogs' own
// counts (keys in StoreKeys.h); it keeps no data of its own. One instance per engine session: made by
// the first getGameInstance, dropped by Director::reset. Engine thread only.
#pragma once

#include "engine/base/Ref.h"

class GameDataService : public engine::Ref {
 public:
  static GameDataService* getGameInstance();

  int getCurrentCoins() const;
  // Only a change is written, flushed and then posted as "NOTIFICATION_COINS_NUM_CHANGE".
  void setCurrentCoins(int coins);
  int getCurrentLevel() const;
  void setCurrentLevel(int level);  // only a change is written
  int getCurrentMiniGameGetCoins() const;
  void setCurrentMiniGameGetCoins(int coins);
  // Adds the last mini-game's coins to the balance.
  void levelUpInMiniGameUpLoadData();

  // --- Raw writes for the dialogs that change several values at once: nothing is flushed or
  // posted until the caller says so ---
  void writeCoins(int coins);
  int getGems() const;
  void writeGems(int gems);
  int getLevelUpLevel() const;  // the level-up dialog's level, kept below the largest int
  void writeLevelUpLevel(int level);
  void flush();

  // Takes the price off the gems and flushes only when there are enough; posts nothing.
  bool spendGems(int price);
  void addGems(int gems);  // flushed; posts nothing
  // The daily bonus: how many were taken and when its clock last started (0 when never).
  int getBonusTimesTaken() const;
  void writeBonusTimesTaken(int times);
  double getBonusStartTime() const;
  void writeBonusStartTime(double seconds);
  // The tool notebook's coins; every write is flushed.
  int getToolWinCoins() const;
  void setToolWinCoins(int coins);

 public:
  GameDataService() = default;  // use getGameInstance()
};
