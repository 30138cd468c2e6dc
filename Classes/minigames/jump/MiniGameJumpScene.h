// The jump game, id 3: a jumper climbs an endless column of one-shot platforms, steered by the
// tilt; play ends when it falls more than one design height; the score is the highest point
// reached. No clock. Started by a tap on its overlay.
#pragma once

#include "minigames/jump/JumpPlay.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"
#include "minigames/shell/MiniGameTapLayerFinishedDelegate.h"

class JumpGameLayer;
class MiniGameCommomBgLayer;
namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class MiniGameJumpScene : public MiniGameBaseLayer,
                          public MiniGameTapLayerFinishedDelegate,
                          public MiniGameGameOverDelegate {
 public:
  static constexpr int kGameId = 3;

  static engine::Scene* scene();
  static MiniGameJumpScene* create();
  bool init() override;
  void update(float dt) override;
  void initTapLayer();
  void goStart() override;
  void ToResult() override;

  int gameState() const { return play_.state; }
  engine::Sprite* skyStrip() const { return skyStrip_; }
  engine::Sprite* startBackground() const { return startBackground_; }
  JumpGameLayer* gameLayer() const { return gameLayer_; }
  int score() const { return play_.score; }
  MiniGameCommomBgLayer* topBar() const { return topBar_; }

 private:
  MiniGameCommomBgLayer* topBar_ = nullptr;    // a sibling in the scene
  engine::Sprite* skyStrip_ = nullptr;         // child
  engine::Sprite* startBackground_ = nullptr;  // child
  JumpGameLayer* gameLayer_ = nullptr;         // child
  JumpPlay play_;                              // handed to the world
  int bestScore_ = 0;
};
