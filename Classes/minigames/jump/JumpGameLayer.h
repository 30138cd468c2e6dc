// The jump game's world: the column of platform patterns above the jumper, refilled as it climbs,
// the drifting clouds, the jumper and its camera, and the tilt that steers it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/events/Event.h"
#include "engine/widgets/Layer.h"

class Jumper;
struct JumpPlay;

class JumpGameLayer : public engine::Layer {
 public:
  // The world of the game's `play` (which must outlive it), its level loaded; null when the jumper
  // cannot be made.
  static JumpGameLayer* createLevel(JumpPlay* play);
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void didAccelerate(engine::Acceleration* acceleration) override;

  static int getMatrixInfo(int pattern, int row, int column);  // pattern 9 for one outside 0..20
  float InitOneMatrix(int pattern);
  void InitMatrix();
  void MatrixUpdate();
  void didOperate();
  // The pattern a refill at `rowY` places (the height bands of the column).
  static int patternForRefill(float rowY);

  Jumper* jumper() const { return jumper_; }
  const engine::Size& layerSize() const { return layerSize_; }
  float nextRowY() const { return nextRowY_; }
  void setNextRowY(float y) { nextRowY_ = y; }
  const engine::Acceleration& acceleration() const { return acceleration_; }

 private:
  bool loadLevel();
  void placeClouds();

  JumpPlay* play_ = nullptr;  // the game's
  engine::Size layerSize_;
  engine::Acceleration acceleration_{};
  Jumper* jumper_ = nullptr;  // child
  float nextRowY_ = 0;
};
