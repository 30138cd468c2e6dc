// BirdFly, game id 2: the bird flies right while a finger held on the screen makes it climb; the
// clock starts at 20 s and pick-ups change it; once the time is up the bird can only fall, and the
// game ends when it lands. The score is the distance flown since the start, over 10.
#pragma once

#include "engine/base/Geometry.h"
#include "minigames/birdfly/BirdFlyPlay.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"
#include "minigames/shell/MiniGameTapLayerFinishedDelegate.h"

class BirdFlyGameLayer;
class MiniGameCommomBgLayer;
namespace engine {
class Layer;
class Scene;
}  // namespace engine

class MiniGameBirdFlyScene : public MiniGameBaseLayer,
                             public MiniGameTapLayerFinishedDelegate,
                             public MiniGameGameOverDelegate {
 public:
  static constexpr int kGameId = 2;
  static constexpr int kTimeLimit = 1200;  // frames at the start

  static engine::Scene* scene();
  static MiniGameBirdFlyScene* create();
  bool init() override;
  void update(float dt) override;
  void initTapLayer();
  void goStart() override;
  void ToResult() override;
  void LoadMiddleLayer();
  void GameTimeUpdate();
  void ChangeStateToResult();

  int playState() const { return play_.state; }
  int timeLimit() const { return play_.timeLimit; }
  BirdFlyGameLayer* world() const { return world_; }
  int score() const { return score_; }
  int framesPlayed() const { return frames_; }
  float startOffset() const { return startOffset_; }
  MiniGameCommomBgLayer* topBar() const { return topBar_; }

 private:
  MiniGameCommomBgLayer* topBar_ = nullptr;  // a sibling in the scene
  engine::Layer* parallax_ = nullptr;        // child
  engine::Size gameSize_;
  BirdFlyGameLayer* world_ = nullptr;  // child
  BirdFlyPlay play_;                   // handed to the world and the parallax layer's pieces
  int score_ = 0;
  int bestScore_ = 0;
  int frames_ = 0;
  float startOffset_ = 0;
};
