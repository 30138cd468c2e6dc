/*
 * Keeps one shared state object per engine session and splits its work between the key-value
 * store, the scheduler and a mutex. Progress calls build a key with StoreKeys and go straight to
 * UserDefault, so no progress value is cached here. Sound preloading and coin rewards run as
 * scheduler callbacks on this object, while a finished video reaches the engine thread through
 * EngineSession's hand-off. The reward offer is the part guarded by rewardMutex_. Coins are
 * credited through GameDataService, which owns the balance.
 */
#include "state/GameSharedService.h"

#include <atomic>
#include <cstdio>

#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "engine/base/SaturatingAdd.h"
#include "engine/base/SessionServices.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Device.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "state/GameDataService.h"
#include "state/StoreKeys.h"
#include "state/StoredRange.h"

// The null must stay last: _preloadSoundEffect walks this table by cursor without a length check
// and stops only there.
const char* const soundEffectFileNames[] = {
    "chuifeng.mp3", "main_button.mp3", "penwu.mp3",    "sub_button.mp3", "shower.mp3",     "jianzi.mp3",
    "cheer.mp3",    "babycry.mp3",     "icemaker.mp3", "xintiao.mp3",    "pour_water.mp3", nullptr,
};

namespace {

// Read from the Java side's threads by onVideoCompleted, hence atomic.
std::atomic<GameSharedService*> gInstance{nullptr};

// Taking the pointer out with an exchange leaves null behind, so a repeated call returns early and
// a later getGameInstance makes a fresh object. Timers are removed before the release, so the
// scheduler is not left calling a target that may be gone.
void dropInstance() {
  GameSharedService* service = gInstance.exchange(nullptr);
  if (service == nullptr) return;
  engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(service);
  service->release();
}

// Shared by the named setters and setIsPassLevel. It does not check the level itself, so callers
// must pass 1 to 7; the flush makes each change persist at once.
void setPassed(int level, bool passed, int client) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setBoolForKey(StoreKeys::levelPassed(level, client), passed);
  store->flush();
}

// A level never stored reads as not passed.
bool isPassed(int level, int client) {
  return engine::UserDefault::getInstance()->getBoolForKey(StoreKeys::levelPassed(level, client), false);
}

// Used for both the message and the credit, so the amount announced is the amount added.
constexpr int kAddedCoins = 100;

}  // namespace

GameSharedService* GameSharedService::getGameInstance() {
  GameSharedService* service = gInstance.load();
  if (service != nullptr) return service;
  // The object is built before it is published, so another thread sees either null or a complete
  // instance.
  auto* made = new GameSharedService();
  // Launch makes it on the engine thread; the exchange only keeps a racing first use sound.
  if (!gInstance.compare_exchange_strong(service, made)) {
    // The failed exchange has loaded the winner's pointer into service, so the spare object is
    // deleted and the published one returned.
    delete made;
    return service;
  }
  // Only the thread whose object was published gets here, which keeps the drop function registered
  // once per instance.
  engine::registerSessionService(&dropInstance);
  return made;
}

// --- Persisted progress ---

void GameSharedService::setIsPassLevelFirst(bool passed, int client) { setPassed(1, passed, client); }
void GameSharedService::setIsPassLevelSecond(bool passed, int client) { setPassed(2, passed, client); }
void GameSharedService::setIsPassLevelThird(bool passed, int client) { setPassed(3, passed, client); }
void GameSharedService::setIsPassLevelFourth(bool passed, int client) { setPassed(4, passed, client); }
void GameSharedService::setIsPassLevelFifth(bool passed, int client) { setPassed(5, passed, client); }
void GameSharedService::setIsPassLevelSixth(bool passed, int client) { setPassed(6, passed, client); }
void GameSharedService::setIsPassLevelSeventh(bool passed, int client) { setPassed(7, passed, client); }
// Levels such as 0 or 8 are refused before a key is built, so no stray entry reaches the store.
bool GameSharedService::setIsPassLevel(int level, bool passed, int client) {
  if (level < 1 || level > 7) {
    engine::logError("GameSharedService: no level %d to mark passed", level);
    return false;
  }
  setPassed(level, passed, client);
  return true;
}
bool GameSharedService::getIsPassLevelFirst(int client) const { return isPassed(1, client); }
bool GameSharedService::getIsPassLevelSecond(int client) const { return isPassed(2, client); }
bool GameSharedService::getIsPassLevelThird(int client) const { return isPassed(3, client); }
bool GameSharedService::getIsPassLevelFourth(int client) const { return isPassed(4, client); }
bool GameSharedService::getIsPassLevelFifth(int client) const { return isPassed(5, client); }
bool GameSharedService::getIsPassLevelSixth(int client) const { return isPassed(6, client); }
bool GameSharedService::getIsPassLevelSeventh(int client) const { return isPassed(7, client); }

void GameSharedService::setLevelIndexCarIn(int state, int client) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(StoreKeys::carState(client), state);
  store->flush();
}

// A client with no stored state reads as 0. A stored 20 comes back as 17 and a stored -3 as 0.
int GameSharedService::getlevelIndexCarIn(int client) const {
  return storedIntInRange(StoreKeys::carState(client), 0, 0, kMaxCarState);
}

bool GameSharedService::getIsStopWon(int stop, int client) const {
  return engine::UserDefault::getInstance()->getBoolForKey(StoreKeys::stopWon(stop, client), false);
}

// Writes only true, so a win cannot be taken back through this method.
void GameSharedService::setIsStopWon(int stop, int client) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setBoolForKey(StoreKeys::stopWon(stop, client), true);
  store->flush();
}

// Falls back to client 1 when nothing is stored. clientCount must be at least 1, because the range
// is clamped with std::clamp, which needs its low end not above its high end.
int GameSharedService::getCurrentPersonIndex(int clientCount) const {
  return storedIntInRange(StoreKeys::kCurrentPerson, 1, 1, clientCount);
}

void GameSharedService::setCurrentPersonIndex(int client) {
  engine::UserDefault::getInstance()->setIntegerForKey(StoreKeys::kCurrentPerson, client);
}

// Read without a range check: whatever int is stored is returned, or 0 when there is none.
int GameSharedService::getResultPicture() const {
  return engine::UserDefault::getInstance()->getIntegerForKey(StoreKeys::kResultPicture, 0);
}

bool GameSharedService::getIsUnlocked(const std::string& key) const {
  return engine::UserDefault::getInstance()->getBoolForKey(key, false);
}

void GameSharedService::setUnlocked(const std::string& key) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setBoolForKey(key, true);
  store->flush();
}

// --- Sounds ---

void GameSharedService::preloadSoundEffect() {
  engine::AudioEngine::getInstance()->preloadBackgroundMusic("game.mp3");
  engine::Director::getInstance()->getScheduler()->schedule(
      engine::scheduleSelector(&GameSharedService::_preloadSoundEffect), this, 0.1f,
      engine::Scheduler::kRepeatForever, 0.f, false);
}

// Each tick loads one name and moves the cursor on. With eleven names, the twelfth tick meets the
// null and unschedules the timer. The cursor stays on the null, so scheduling again on the same
// instance loads nothing more and stops at its first tick.
void GameSharedService::_preloadSoundEffect(float) {
  const char* name = soundEffectFileNames[preloadCursor_];
  if (name == nullptr) {
    engine::Director::getInstance()->getScheduler()->unschedule(
        engine::scheduleSelector(&GameSharedService::_preloadSoundEffect), this);
    return;
  }
  engine::AudioEngine::getInstance()->preloadEffect(name);
  ++preloadCursor_;
}

// --- Rewarded video ---

void GameSharedService::onVideoCompleted() {
  // Called on a Java thread: nothing here may touch the scene graph or the notification centre.
  engine::EngineSession::handOff([this] { _onVideoCompleted(0.f); }, "GameSharedService");
}

// A stage unlock is good for one video: after its notification the state returns to Tool, so the
// next video unlocks a tool unless the stage state is set again.
void GameSharedService::_onVideoCompleted(float) {
  engine::NotificationCenter* center = engine::NotificationCenter::getInstance();
  if (videoUnlockState_ == UnlockStateOnVideoCompleted_Stage) {
    center->postNotification("NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE");
    videoUnlockState_ = UnlockStateOnVideoCompleted_Tool;
  } else {
    center->postNotification("NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL");
  }
}

// The repeat count of 0 makes this a single run, not a repeating timer.
void GameSharedService::addCoins() {
  engine::Director::getInstance()->getScheduler()->schedule(
      engine::scheduleSelector(&GameSharedService::_addCoins), this, 0.f, 0, 0.f, false);
}

void GameSharedService::_addCoins(float) {
  char message[64];
  std::snprintf(message, sizeof message, "You've got %d coins!", kAddedCoins);
  engine::Device::messageBox(message, "Congratulations!");
  GameDataService* data = GameDataService::getGameInstance();
  // The sum saturates, so a balance near the largest int stops there instead of wrapping to a
  // negative number; an ordinary 250 becomes 350. setCurrentCoins does the storing, flushing and
  // posting.
  data->setCurrentCoins(engine::saturatingAdd(data->getCurrentCoins(), kAddedCoins));
}

void GameSharedService::onUnityAdsVideoCompleted() {
  engine::Director::getInstance()->getScheduler()->schedule(
      engine::scheduleSelector(&GameSharedService::_onUnityAdsVideoCompleted), this, 0.f, 0, 0.f, false);
}

// Kind 1 is cleared once its notification is posted, so another completion cannot unlock a second
// item from the same request. Kind 2 calls _addCoins directly, so the balance is already updated
// when the notification below goes out. Any other kind is logged and grants nothing.
void GameSharedService::_onUnityAdsVideoCompleted(float dt) {
  if (rewardKind_ == 1) {
    engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_UNITYADS_UNLOCK_ITEM_SUCCESS");
    rewardKind_ = 0;
  } else if (rewardKind_ == 2) {
    _addCoins(dt);
    engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_COINS_NUM_CHANGE");
  } else {
    engine::logError("%s function:%s line:%d", "Classes/GameSharedService", "_onUnityAdsVideoCompleted", 194);
  }
}

// --- Reward offer ---

void GameSharedService::setPreparedForRewardDownload(bool prepared) {
  std::lock_guard<std::mutex> lock(rewardMutex_);
  rewardPrepared_ = prepared;
}

void GameSharedService::setRewardInfoCorrect(bool correct) {
  std::lock_guard<std::mutex> lock(rewardMutex_);
  rewardInfoCorrect_ = correct;
}

void GameSharedService::setRewardIconUrl(const char* text) {
  setRewardText(rewardIconUrl_, text, "icon url");
}
void GameSharedService::setRewardAppName(const char* text) {
  setRewardText(rewardAppName_, text, "app name");
}
void GameSharedService::setRewardAppID(const char* text) { setRewardText(rewardAppId_, text, "app id"); }
void GameSharedService::setRewardAppUrl(const char* text) { setRewardText(rewardAppUrl_, text, "app url"); }
void GameSharedService::setRewardAppLocalUrl(const char* text) {
  setRewardText(rewardAppLocalUrl_, text, "app local url");
}

// One lock covers all seven reads, so no string is copied while a setter is changing it. The
// values are matched by position: their order must follow RewardOffer's fields, since two swapped
// strings would still compile.
GameSharedService::RewardOffer GameSharedService::getRewardOffer() const {
  std::lock_guard<std::mutex> lock(rewardMutex_);
  return RewardOffer{rewardPrepared_, rewardInfoCorrect_, rewardIconUrl_,    rewardAppName_,
                     rewardAppId_,    rewardAppUrl_,      rewardAppLocalUrl_};
}

// The common path of the text setters. The text is copied into the field, so the caller's buffer
// need not outlive the call. Null is replaced with an empty string because a std::string cannot be
// assigned from a null pointer.
void GameSharedService::setRewardText(std::string& field, const char* text, const char* what) {
  if (text == nullptr) engine::log("reward offer: null %s, stored empty", what);
  std::lock_guard<std::mutex> lock(rewardMutex_);
  field = text != nullptr ? text : "";
}
