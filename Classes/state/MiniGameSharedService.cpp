/*
 * Keeps the current prize record by reference count and reads or writes best scores directly in
 * the key-value store. StoreKeys decides which game ids are valid by returning a null key for the
 * others, and both score methods rely on that check.
 */
#include "state/MiniGameSharedService.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/services/UserDefault.h"
#include "state/MiniGamePropInfo.h"
#include "state/StoreKeys.h"

MiniGameSharedService* MiniGameSharedService::m_pInstance = nullptr;

MiniGameSharedService* MiniGameSharedService::getGameInstance() {
  // The non-throwing new yields null when memory runs out, and the next call then tries again.
  if (m_pInstance == nullptr) m_pInstance = new (std::nothrow) MiniGameSharedService();
  return m_pInstance;
}

MiniGameSharedService::~MiniGameSharedService() {
  if (propInfo_ != nullptr) propInfo_->release();
}

void MiniGameSharedService::setPropInfoNode(MiniGamePropInfo* prize) {
  if (prize != nullptr) prize->retain();
  if (propInfo_ != nullptr) propInfo_->release();
  propInfo_ = prize;
}

int MiniGameSharedService::getBestScore(int gameId) const {
  const char* key = StoreKeys::bestScore(gameId);
  return key != nullptr ? engine::UserDefault::getInstance()->getIntegerForKey(key, 0) : 0;
}

// The score is stored as given, even if it is lower than the kept one, so comparing them is up to
// the caller.
void MiniGameSharedService::setBestScore(int gameId, int score) {
  const char* key = StoreKeys::bestScore(gameId);
  if (key == nullptr) {
    engine::logError("MiniGameSharedService: no game %d, best score not kept", gameId);
    return;
  }
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(key, score);
  store->flush();
}
