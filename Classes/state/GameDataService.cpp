#include "state/GameDataService.h"

#include "engine/base/SaturatingAdd.h"
#include "engine/base/SessionServices.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"

namespace {

GameDataService* gInstance = nullptr;

void dropInstance() {
  GameDataService* service = gInstance;
  gInstance = nullptr;
  if (service != nullptr) service->release();
}

const char kCoinsKey[] = "My_Coins";
const char kLevelKey[] = "CURRENT_LEVEL";
const char kMiniGameCoinsKey[] = "CURRENT_MINI_GETCOINS";

}  // namespace

GameDataService* GameDataService::getGameInstance() {
  if (gInstance == nullptr) {
    gInstance = new GameDataService();
    engine::registerSessionService(&dropInstance);
  }
  return gInstance;
}

int GameDataService::getCurrentCoins() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(kCoinsKey, 0);
}

void GameDataService::setCurrentCoins(int coins) {
  if (coins == getCurrentCoins()) return;
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(kCoinsKey, coins);
  store->flush();
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_COINS_NUM_CHANGE");
}

int GameDataService::getCurrentLevel() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(kLevelKey, 1);
}

void GameDataService::setCurrentLevel(int level) {
  if (level == getCurrentLevel()) return;
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(kLevelKey, level);
  store->flush();
}

int GameDataService::getCurrentMiniGameGetCoins() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(kMiniGameCoinsKey, 0);
}

void GameDataService::setCurrentMiniGameGetCoins(int coins) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(kMiniGameCoinsKey, coins);
  store->flush();
}

void GameDataService::levelUpInMiniGameUpLoadData() {
  setCurrentCoins(engine::saturatingAdd(getCurrentMiniGameGetCoins(), getCurrentCoins()));
}
