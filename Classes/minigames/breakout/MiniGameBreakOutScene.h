// The brick breaker, game id 4: one of three walls in five randomly assigned colours, a paddle the
// finger slides, and a ball that flies from the first frame. One point a brick; the game ends when
// no ball or no brick is left. No clock, no start overlay, no sound of its own.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"

class Ball;
class Brick;
class MiniGameCommomBgLayer;
class Plate;
class PropElement;
namespace engine {
class Scene;
}  // namespace engine

class MiniGameBreakOutScene : public MiniGameBaseLayer, public MiniGameGameOverDelegate {
 public:
  static constexpr int kGameId = 4;
  static constexpr int kFirstBallTag = 10;
  static constexpr int kRocketTag = 100;

  static engine::Scene* scene();
  static MiniGameBreakOutScene* create();
  bool init() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  void ToResult() override;

  static bool isExistBrick(int layout, int row, int column);
  int getColorMatrixId(int layout, int row, int column) const;
  int confirmColorId();  // 0, logged, once all five are drawn
  void InitBrickMatrix();
  void AddBallToScene();

  // --- For the actors ---
  int gameState() const { return gameState_; }
  std::vector<Ball*> liveBalls() const;  // by tag, the lost ones left out
  void brickDestroyed();                 // score + 1, bricks left - 1
  void addRocket();                      // the caught rocket pick-up's rocket, riding on the paddle

  // --- For tests ---
  int layout() const { return layout_; }
  int score() const { return score_; }
  int bricksLeft() const { return bricksLeft_; }
  int ballsInPlay() const { return ballsInPlay_; }
  int ballsCreated() const { return ballsCreated_; }
  int colourSlot(int i) const { return colourSlots_[i]; }
  Plate* paddle() const { return paddle_; }
  float leftEdge() const { return leftEdge_; }
  float rightEdge() const { return rightEdge_; }
  float topEdge() const { return topEdge_; }
  const engine::Size& paddleSize() const { return paddleSize_; }
  bool isRocketOn() const { return rocketOn_; }
  PropElement* rocketPickup() const { return rocketPickup_; }
  PropElement* extraBallPickup() const { return extraBallPickup_; }

 private:
  friend class Ball;
  friend class Brick;
  friend class PropElement;

  struct ColourDraw {
    int colour = 0;
    bool taken = false;
  };

  MiniGameCommomBgLayer* topBar_ = nullptr;  // a sibling in the scene
  int gameState_ = 0;
  int score_ = 0;
  int bestScore_ = 0;
  engine::Size brickSize_, paddleSize_, wallBarSize_, ballSize_;
  Plate* paddle_ = nullptr;  // child
  ColourDraw colourDraws_[5];
  int colourSlots_[5] = {};
  int bricksLeft_ = 0;
  float leftEdge_ = 0, rightEdge_ = 0, topEdge_ = 0;
  float wallFoot_ = 0;
  float dropLine_ = 0;
  PropElement* extraBallPickup_ = nullptr;  // child
  PropElement* rocketPickup_ = nullptr;     // child
  int ballsCreated_ = 0;
  int ballsInPlay_ = 0;
  int extraBallsLeft_ = 0;
  int rocketsLeft_ = 0;
  bool rocketOn_ = false;
  engine::Vec2 lastTouch_, currentTouch_;
  int layout_ = 0;
};
