// FindDiff (game 6): a grid of like pictures with one odd one; every tap ends the grid, a right
// one scores 2, and every third find grows the grid up to 4 x 4. 45 s on the clock. The game owns
// its cells; the top bar is a sibling in its scene, held as a plain pointer. Started only through
// scene().
#pragma once

#include "engine/base/RefContainers.h"
#include "engine/scene/Scene.h"
#include "minigames/finddiff/Picture.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameCountDownFinishedDelegate.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"

class MiniGameCommomBgLayer;

class MiniGameFindDiffScene : public MiniGameBaseLayer,
                              public MiniGameCountDownFinishedDelegate,
                              public MiniGameGameOverDelegate {
 public:
  static constexpr int kGameId = 6;
  static constexpr int kChangeFrames = 40;  // taps are ignored this long after each tap

  // Background, game, top bar and the countdown; null when a part cannot be made.
  static engine::Scene* scene();
  static MiniGameFindDiffScene* create();
  MiniGameFindDiffScene();
  bool init() override;

  void ToResult() override;
  void goStart() override;

  void initCountDownLayer();
  void InitPicMatrix(int rows, int columns);
  void ChangMatrixStyle();
  int getPairId();
  void confirmRuleDifId();
  void GameTimeUpdate();
  void update(float dt) override;

  // A tap, at the touch's window position; always claims the touch.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // --- For tests ---
  int playState() const { return playState_; }
  int score() const { return score_; }
  int finds() const { return finds_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int oddIndex() const { return oddIndex_; }
  int lastPair() const { return lastPair_; }
  bool changing() const { return changing_; }
  int framesPlayed() const { return framesPlayed_; }
  const engine::RefVector<Picture>& pictures() const { return pictures_; }
  engine::Sprite* marker() const { return marker_; }
  MiniGameCommomBgLayer* topBar() const { return topBar_; }

 private:
  int drawHalf() const;     // 0 or 1
  int drawThird() const;    // 0, 1 or 2
  int drawQuarter() const;  // 0 .. 3

  MiniGameCommomBgLayer* topBar_ = nullptr;  // a sibling in the scene
  engine::Sprite* marker_ = nullptr;         // child
  int playState_ = 0;                        // -1 waiting, 0 playing, 1 over
  int rows_ = 2;
  int columns_ = 2;
  int finds_ = 0;
  int oddRow_ = 0;
  int oddColumn_ = 0;
  int oddIndex_ = 0;  // odd column x rows + odd row
  int lastPair_ = -1;
  engine::RefVector<Picture> pictures_;  // column by column, each from the bottom row up
  engine::Size gameSize_;
  engine::Size cellSize_;  // every picture has the size of "a1.png"
  int timeLimit_ = 2700;
  int framesPlayed_ = 0;
  int score_ = 0;
  int bestScore_ = 0;
  int changeFrames_ = 0;
  bool changing_ = false;
};
