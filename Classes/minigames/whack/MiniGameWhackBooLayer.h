// The whack game (id 9): nine holes in three rows, a wave of items every 1.2 s after the
// countdown, a 45 s clock that clocks lengthen and bombs shorten. The phase follows the seconds
// played: each phase draws small quotas of special items, and the wave patterns pick each wave's
// mix within them. The layer owns the nine items and the nine wave slots; the top bar is a
// sibling in the scene, held as a plain pointer. Its touch listener claims every touch without
// swallowing it, so the items' menus and the top bar's pause button below still get theirs.
#pragma once

#include <optional>

#include "engine/base/RefContainers.h"
#include "engine/scene/Scene.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameCountDownFinishedDelegate.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"
#include "minigames/whack/MiniGameWhackItem.h"
#include "minigames/whack/WhackWavePatterns.h"
#include "minigames/whack/whackSelectState.h"

class MiniGameCommomBgLayer;

// Read by bTypeSelected only; -1 from load and at every set-up.
extern int spriteTypeArry[8];

class MiniGameWhackBooLayer : public MiniGameBaseLayer,
                              public MiniGameCountDownFinishedDelegate,
                              public MiniGameGameOverDelegate {
 public:
  static constexpr int kGameId = 9;
  static constexpr int kHoles = 9;

  static engine::Scene* scene();
  static MiniGameWhackBooLayer* create();
  bool init() override;

  void initCountDownLayer();
  void goStart() override;
  void ToResult() override;

  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  void initAllCardItem();
  // The tap handler of every item.
  void selectCardItemMenuCallFunc(engine::Ref* sender);

  void createWhack(float dt);  // a wave
  void updateTime(float dt);   // the second counter
  void updateCurrentStep(int seconds);
  void resetStepNum();
  void resetCardTypeInfo();
  // Fills the wave slots with the counts in order; a negative count stops the filling there.
  void resetCardTypeInfo(int plain, int doubles, int shields, int clocks, int bombs);
  // Gives the kind to a free item picked at random; with none free the kind is skipped.
  void initWhackType(int kind);
  void init10To20Info();
  void init20To30Info();
  void init30To40Info();
  void init40To50Info();
  void init50To60Info();
  void init60To70Info();
  int random();

  // Called by nothing in play.
  void initCardInfo(MiniGameWhackItem* item);
  bool bPicSelected(int kind, int n) const;
  bool bTypeSelected(int value) const;
  void restMenu();
  void updaScore() {}

  static int score;  // of the running game

  // --- For tests ---
  int getGameState() const { return gameState_; }
  int getElapsedFrames() const { return elapsedFrames_; }
  void moveElapsedFrames(int frames) { elapsedFrames_ += frames; }
  int getElapsedSeconds() const { return elapsedSeconds_; }
  int getTotalFrames() const { return totalFrames_; }
  int getBestScore() const { return bestScore_; }
  int getCurrentStep() const { return currentStep_; }
  int getNextStep() const { return nextStep_; }
  int getWavesInPhase() const { return wavesInPhase_; }
  int getWavesMade() const { return wavesMade_; }
  const engine::RefVector<MiniGameWhackItem>& getItems() const { return items_; }
  const engine::RefVector<whackSelectState>& getSlots() const { return slots_; }
  WhackPhaseState phaseState() const;
  struct Quotas {
    int doubles, shields, clocks, bombs;
  };
  Quotas getQuotas() const { return {doubleQuota_, shieldQuota_, clockQuota_, bombQuota_}; }
  Quotas getShown() const { return {shownDoubles_, shownShields_, shownClocks_, shownBombs_}; }
  MiniGameCommomBgLayer* getTopBar() const { return topBar_; }

 private:
  void runPattern(int pattern);

  float boardScale_ = 1.f;
  engine::RefVector<whackSelectState> slots_;  // the wave slots
  float width_ = 0, height_ = 0;               // the design size
  int bestScore_ = 0;
  int totalFrames_ = 2700;
  int elapsedFrames_ = 0;
  int gameState_ = 0;
  int elapsedSeconds_ = 0;
  engine::RefVector<MiniGameWhackItem> items_;  // in hole order
  int currentStep_ = 1;
  int nextStep_ = 1;
  int wavesInPhase_ = 0;
  int doubleQuota_ = -1, shieldQuota_ = -1, clockQuota_ = -1, bombQuota_ = -1;
  int shownDoubles_ = 0, shownShields_ = 0, shownClocks_ = 0, shownBombs_ = 0;
  MiniGameCommomBgLayer* topBar_ = nullptr;  // a sibling in the scene
  std::vector<engine::Node*> holes_;         // children
  int wavesMade_ = 0;                        // waves run in play, for tests
};
