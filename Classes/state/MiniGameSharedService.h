// The mini-game singleton: made by the first getGameInstance, never destroyed. It retains the
// prize record it holds (null allowed) until another replaces it. It is also the owner of the
// shell's director-level timers, which must outlive the pop-ups that ask for them.
#pragma once

#include "engine/base/Ref.h"

class MiniGamePropInfo;

class MiniGameSharedService : public engine::Ref {
 public:
  static MiniGameSharedService* getGameInstance();
  ~MiniGameSharedService() override;

  int getMaxCoins() const { return 50; }  // the most coins one game can earn

  // A game's best score by id 1..9 (0 for any other id); the write is flushed, and an id
  // outside 1..9 is logged and kept nowhere.
  int getBestScore(int gameId) const;
  void setBestScore(int gameId, int score);

  MiniGamePropInfo* getPropInfoNode() const { return propInfo_; }
  // Retains the new record before letting go of the held one, so passing the held record keeps it.
  void setPropInfoNode(MiniGamePropInfo* prize);

  static MiniGameSharedService* m_pInstance;

 private:
  MiniGameSharedService() = default;

  MiniGamePropInfo* propInfo_ = nullptr;  // retained
};
