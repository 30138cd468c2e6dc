// CardMemory (game 7): sixteen cards face down in a 4 x 4 grid holding eight pairs; a wrong pair
// turns back and costs one point of a budget of 60, which is the score. Play ends when every card
// is up or the budget is spent. The layer owns its card menu (a child), the deal and the cards
// array; the top bar is a sibling in its scene (plain pointer). Started only through scene().
#pragma once

#include "engine/base/RefContainers.h"
#include "engine/scene/Scene.h"
#include "minigames/cardmemory/CarTpye.h"
#include "minigames/cardmemory/MiniGameCardItem.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameCountDownFinishedDelegate.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"
#include "minigames/shell/MiniGamePurchaseFinishedDelegate.h"

class MiniGameCommomBgLayer;
namespace engine {
class Menu;
}  // namespace engine

// The eight kinds of the present deal, -1 where none is chosen yet.
extern int cardMemoryPicTypeArry[8];

class MiniGameCardMemoryLayer : public MiniGameBaseLayer,
                                public MiniGamePurchaseFinishedDelegate,
                                public MiniGameCountDownFinishedDelegate,
                                public MiniGameGameOverDelegate {
 public:
  static constexpr int kGameId = 7;
  static constexpr int kBudget = 60;
  static constexpr int kCards = 16;

  static int score;  // the budget left, also the score; 60 again at every set-up

  static engine::Scene* scene();
  static MiniGameCardMemoryLayer* create();
  ~MiniGameCardMemoryLayer() override;
  bool init() override;
  void update(float dt) override;

  void purchaseFinished(engine::Ref* sender) override;  // nothing to do
  void goStart() override;
  void ToResult() override;

  void initCountDownLayer();
  // The gem-unlock pop-up at 300 gems over the game; no flow of the game opens it, and until the
  // shell has that pop-up it only logs.
  void restMenu();
  void selectCardItemMenuCallFunc(MiniGameCardItem* card);

  // --- The deal and the layout ---
  void resetCardTypeInfo();
  bool bTypeSelected(int kind) const;
  void initAllCardItem();
  void initCardInfo(MiniGameCardItem* card);
  bool bPicSelected(picType picture, int n) const;  // read by nothing
  void updaScore();                                 // does nothing; called by nothing

  // --- For tests ---
  int playState() const { return playState_; }
  const engine::RefVector<MiniGameCardItem>& getCards() const { return cards_; }
  const engine::RefVector<CarTpye>& getPlaces() const { return places_; }
  MiniGameCommomBgLayer* topBar() const { return topBar_; }

 private:
  static int drawRandom();  // the engine's uniform 0 .. 2^31 - 1

  float scale_ = 1.f;
  engine::RefVector<CarTpye> places_;
  engine::Size designSize_;
  bool expectingFirst_ = true;
  MiniGameCardItem* first_ = nullptr;   // in the card menu
  MiniGameCardItem* second_ = nullptr;  // in the card menu
  engine::Menu* cardMenu_ = nullptr;    // child
  int playState_ = 0;                   // -1 counting down, 0 playing, 1 over
  engine::RefVector<MiniGameCardItem> cards_;
  int bestScore_ = 0;
  MiniGameCommomBgLayer* topBar_ = nullptr;  // a sibling in the scene
};
