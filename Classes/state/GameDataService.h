// The persisted coin balance ("My_Coins"), player level ("CURRENT_LEVEL") and last mini-game coins
// ("CURRENT_MINI_GETCOINS"); it keeps no data of its own. One instance per engine session: made by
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

 public:
  GameDataService() = default;  // use getGameInstance()
};
