// JumpLadder, game id 1: a figure climbs a diagonal stair of clouds one or two steps a press;
// landing on a bomb ends the game 18 frames later, the clock ends it after 45 s. One point a step.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameCountDownFinishedDelegate.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"

class LadderProp;
class MiniGameCommomBgLayer;
namespace engine {
class Layer;
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class MiniGameJumpLadderScene : public MiniGameBaseLayer,
                                public MiniGameCountDownFinishedDelegate,
                                public MiniGameGameOverDelegate {
 public:
  static constexpr int kGameId = 1;
  static constexpr int kTimeLimit = 2700;  // frames
  static constexpr int kBombFrames = 18;   // from the explosion to the game-over pop-up

  static engine::Scene* scene();
  static MiniGameJumpLadderScene* create();
  ~MiniGameJumpLadderScene() override;
  bool init() override;
  void update(float dt) override;

  void initCountDownLayer();
  void goStart() override;
  void ToResult() override;

  void oneGridItemClick(engine::Ref* sender);
  void twoGridItemClick(engine::Ref* sender);
  void jumpOneGridEndCallBack(engine::Node* sender);
  void jumpTwoGridEndCallBack(engine::Node* sender);

  static int random();  // uniform in [0, 2^31 - 1]

  // --- For tests ---
  int playState() const { return playState_; }
  int score() const { return score_; }
  int framesPlayed() const { return frames_; }
  int currentStep() const { return currentStep_; }
  int safeStepCount() const { return safeSteps_; }
  bool isBombHit() const { return bombHit_; }
  const std::vector<LadderProp*>& steps() const { return steps_; }
  engine::Sprite* man() const { return man_; }
  engine::MenuItemImage* oneStepButton() const { return oneButton_; }
  engine::MenuItemImage* twoStepButton() const { return twoButton_; }
  MiniGameCommomBgLayer* topBar() const { return topBar_; }

 private:
  void jump(int n);
  void land(int n);
  void moveBg(int steps);
  void updateBeiJingDaoju(int steps);
  void ChangePropArray(int steps);
  void InitPropArray();
  void SortInitOneActor(int index);
  void addPropActor();
  void initDaojuBeijing();
  void GameTimeUpdate();
  void hitBombProcess();
  void propBombRunAction();
  void showGameOver();
  void dropPassedStep();
  engine::Sprite* newDecoration();

  MiniGameCommomBgLayer* topBar_ = nullptr;  // a sibling in the scene
  engine::Layer* playLayer_ = nullptr;       // retained
  engine::Layer* buttonLayer_ = nullptr;     // retained
  engine::Layer* sceneryLayer_ = nullptr;    // retained
  int playState_ = 0;
  std::vector<LadderProp*> steps_;            // retained
  std::vector<engine::Sprite*> decorations_;  // retained
  engine::Size gameSize_;
  float stepScale_ = 2.0f;
  engine::Sprite* man_ = nullptr;
  bool firstJump_ = true;
  engine::MenuItemImage* oneButton_ = nullptr;
  engine::MenuItemImage* twoButton_ = nullptr;
  int currentStep_ = 0;
  int safeSteps_ = 0;
  engine::Sprite* scenery_ = nullptr;
  int timeLimit_ = kTimeLimit;
  int frames_ = 0;
  int score_ = 0;
  int bestScore_ = 0;
  int bombFrames_ = 0;
  bool bombHit_ = false;
};
