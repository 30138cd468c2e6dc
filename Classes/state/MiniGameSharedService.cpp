#include "state/MiniGameSharedService.h"

#include <new>

#include "minigames/shell/MiniGamePropInfo.h"

MiniGameSharedService* MiniGameSharedService::m_pInstance = nullptr;

MiniGameSharedService* MiniGameSharedService::getGameInstance() {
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
