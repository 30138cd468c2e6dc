// Sorting (game 8): a column of items in a frame and a box per kind in the corners; a swipe left
// or right sends the front item to the box on that side. Two boxes open at the start, a third
// after 6 sorted items and a fourth after 12. 45 s on the clock; the score is the items sorted.
// The game owns its board and column; the top bar is a sibling in the scene (plain pointer).
// Started only through scene().
#pragma once

#include "engine/base/RefContainers.h"
#include "engine/scene/Scene.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameCountDownFinishedDelegate.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"
#include "minigames/sorting/SortActor.h"

class MiniGameCommomBgLayer;

class MiniGameSortingScene : public MiniGameBaseLayer,
                             public MiniGameCountDownFinishedDelegate,
                             public MiniGameGameOverDelegate {
 public:
  static constexpr int kGameId = 8;
  static constexpr int kBoxTag = 100;      // box i has tag 100 + i
  static constexpr int kSwipeFrames = 15;  // a judged swipe plays out this long

  static engine::Scene* scene();
  static MiniGameSortingScene* create();
  MiniGameSortingScene();
  bool init() override;

  void goStart() override;
  void ToResult() override;
  void initCountDownLayer();
  void update(float dt) override;

  // began keeps where the touch started and claims it; moved judges a swipe; ended and
  // cancelled free the touch for the next swipe.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // --- For tests ---
  int playState() const { return gameState; }
  int getScore() const { return score; }
  int getCategoryCount() const { return categoryCount; }
  bool isBusy() const { return busy; }
  int idOfBox(int box) const { return itemIds[box]; }
  const engine::RefVector<SortActor>& column() const { return queue; }
  engine::Layer* getBoard() const { return board; }

 private:
  void ConfirmActorId();
  int confirmNameId() const;
  void SortInitOneActor(int slot);
  void InitSortArray();
  void ChangeSortArray();
  void GameTimeUpdate();
  int boxOf(int id) const;  // the box that takes items of `id`

  MiniGameCommomBgLayer* topBar = nullptr;  // a sibling in the scene
  engine::Layer* board = nullptr;           // child
  int gameState = 0;                        // -1 waiting, 0 playing, 1 over
  engine::RefVector<SortActor> queue;       // front (lowest) first
  engine::Size layoutSize;
  int categoryCount = 2;  // open boxes
  int itemIds[4] = {0, 0, 0, 0};
  int totalFrames = 2700;
  int elapsedFrames = 0;
  int score = 0;
  int bestScore = 0;
  int animFrames = 0;  // frames since a judged swipe began to play out
  bool busy = false;   // a judged swipe is playing out
  int moveState = 0;   // 0 idle, 1 judged, 2 playing out
  bool correct = false;
  int sortedCount = 0;
  engine::Vec2 touchStart;
  engine::Vec2 moveTarget;  // where the next item of the column move goes
  engine::Vec2 boxPositions[4];
  int lastId = 0;
  int runLength = 0;       // items in a row made with lastId
  bool touchLock = false;  // the current touch already made its swipe
};
