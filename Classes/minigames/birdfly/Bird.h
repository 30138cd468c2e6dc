// BirdFly's bird: glides right while the start waits, then flies under gravity; it stops the climb
// at the ceiling and ends play when its next step would take it below the bottom of the screen.
#pragma once

#include "engine/scene/Sprite.h"

struct BirdFlyPlay;

class Bird : public engine::Sprite {
 public:
  static constexpr int kWaiting = 0;
  static constexpr int kFlying = 1;
  static constexpr int kDown = 2;

  static Bird* create();  // null when its picture is missing
  bool init() override;
  void update(float dt) override;
  void YSpeedUpdate();
  void comfirmGameOver();
  void setPlay(BirdFlyPlay* play) { play_ = play; }  // the game's, handed by the world

  engine::Sprite* body() const { return body_; }
  float ySpeed() const { return ySpeed_; }
  void setYSpeed(float speed) { ySpeed_ = speed; }
  float xSpeed() const { return xSpeed_; }
  void setXSpeed(float speed) { xSpeed_ = speed; }
  int state() const { return state_; }
  void setState(int state) { state_ = state; }

 private:
  BirdFlyPlay* play_ = nullptr;
  engine::Sprite* body_ = nullptr;  // child
  float ySpeed_ = 0;
  float xSpeed_ = 0;
  int state_ = kWaiting;
};
