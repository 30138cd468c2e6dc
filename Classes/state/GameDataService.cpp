/*
 * Reads and writes the player's coins, gems, levels and bonus times straight through the key-value
 * store, so no copy here can go stale. Methods named set flush on their own, while those named
 * write leave the value waiting, so that several can go out with one flush(). Only setCurrentCoins
 * tells the rest of the game about a change. The single instance lives for one engine session and
 * is made again on the next request.
 */
#include "state/GameDataService.h"

#include <limits>

#include "engine/base/SaturatingAdd.h"
#include "engine/base/SessionServices.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "state/StoreKeys.h"
#include "state/StoredRange.h"

namespace {

GameDataService* gInstance = nullptr;

// The global is cleared before the release, so code that runs during destruction cannot get hold
// of the dying object.
void dropInstance() {
  GameDataService* service = gInstance;
  gInstance = nullptr;
  if (service != nullptr) service->release();
}

}  // namespace

GameDataService* GameDataService::getGameInstance() {
  if (gInstance == nullptr) {
    gInstance = new GameDataService();
    // Registered with each new instance, so one created in a later session is dropped at its end
    // too.
    engine::registerSessionService(&dropInstance);
  }
  return gInstance;
}

int GameDataService::getCurrentCoins() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(StoreKeys::kCoins, 0);
}

// An unchanged balance causes no write and no notification. Otherwise the value is stored before
// the notification goes out, so a listener that calls getCurrentCoins reads the new amount.
void GameDataService::setCurrentCoins(int coins) {
  if (coins == getCurrentCoins()) return;
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(StoreKeys::kCoins, coins);
  store->flush();
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_COINS_NUM_CHANGE");
}

int GameDataService::getCurrentLevel() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(StoreKeys::kPlayerLevel, 1);
}

void GameDataService::setCurrentLevel(int level) {
  if (level == getCurrentLevel()) return;
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(StoreKeys::kPlayerLevel, level);
  store->flush();
}

int GameDataService::getCurrentMiniGameGetCoins() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(StoreKeys::kMiniGameCoins, 0);
}

void GameDataService::setCurrentMiniGameGetCoins(int coins) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(StoreKeys::kMiniGameCoins, coins);
  store->flush();
}

// The sum stops at the int limit instead of wrapping round. The mini-game's coins are not reset
// here, so a second call adds them again.
void GameDataService::levelUpInMiniGameUpLoadData() {
  setCurrentCoins(engine::saturatingAdd(getCurrentMiniGameGetCoins(), getCurrentCoins()));
}

// Skips both the flush and the notification of setCurrentCoins, so a displayed balance does not
// hear of the change.
void GameDataService::writeCoins(int coins) {
  engine::UserDefault::getInstance()->setIntegerForKey(StoreKeys::kCoins, coins);
}

int GameDataService::getGems() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(StoreKeys::kGems, 0);
}

void GameDataService::writeGems(int gems) {
  engine::UserDefault::getInstance()->setIntegerForKey(StoreKeys::kGems, gems);
}

// A price equal to the balance is accepted and leaves 0. With 20 gems and a price of 30 nothing is
// written.
bool GameDataService::spendGems(int price) {
  const int gems = getGems();
  if (gems < price) return false;
  writeGems(gems - price);
  flush();
  return true;
}

void GameDataService::addGems(int gems) {
  writeGems(getGems() + gems);
  flush();
}

int GameDataService::getLevelUpLevel() const {
  // The upper bound is one below the int maximum, so a caller can add one level to the result
  // without overflow.
  return storedIntInRange(StoreKeys::kLevelUpLevel, 1, 1, std::numeric_limits<int>::max() - 1);
}

void GameDataService::writeLevelUpLevel(int level) {
  engine::UserDefault::getInstance()->setIntegerForKey(StoreKeys::kLevelUpLevel, level);
}

int GameDataService::getToolWinCoins() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(StoreKeys::kToolWinCoins, 0);
}

void GameDataService::setToolWinCoins(int coins) {
  engine::UserDefault::getInstance()->setIntegerForKey(StoreKeys::kToolWinCoins, coins);
  flush();
}

int GameDataService::getBonusTimesTaken() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(StoreKeys::kBonusTimes, 0);
}

void GameDataService::writeBonusTimesTaken(int times) {
  engine::UserDefault::getInstance()->setIntegerForKey(StoreKeys::kBonusTimes, times);
}

double GameDataService::getBonusStartTime() const {
  return engine::UserDefault::getInstance()->getDoubleForKey(StoreKeys::kBonusPreSaveTime, 0);
}

void GameDataService::writeBonusStartTime(double seconds) {
  engine::UserDefault::getInstance()->setDoubleForKey(StoreKeys::kBonusPreSaveTime, seconds);
}

void GameDataService::flush() { engine::UserDefault::getInstance()->flush(); }
