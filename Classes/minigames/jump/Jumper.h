// The jump game's player: bounces on its spot until the start, then flies under gravity, steered
// sideways by the tilt and wrapped at the edges; play ends when it falls more than one height.
#pragma once

#include "engine/scene/Sprite.h"

struct JumpPlay;

class Jumper : public engine::Sprite {
 public:
  static constexpr int kBouncing = 0;
  static constexpr int kStartRequested = 1;
  static constexpr int kFlying = 2;

  static Jumper* create();  // null when its picture is missing
  bool init() override;
  void update(float dt) override;

  void YSpeedUpdate();
  void comfirmGameOver();
  // A platform's touch: the upward speed back to jumpSpeed when it is lower, the squash frames
  // and the sound.
  void bounceOffPlatform();
  void requestStart() { jumpState_ = kStartRequested; }
  void playBounceFrames();
  void setPlay(JumpPlay* play) { play_ = play; }  // the game's, handed by the world

  engine::Sprite* picture() const { return picture_; }
  float ySpeed() const { return ySpeed_; }
  float xSpeed() const { return xSpeed_; }
  void setXSpeed(float speed) { xSpeed_ = speed; }
  int jumpState() const { return jumpState_; }
  float jumpSpeed() const { return jumpSpeed_; }
  void setJumpSpeed(float speed) { jumpSpeed_ = speed; }
  void setYSpeed(float speed) { ySpeed_ = speed; }
  float fallStartY() const { return fallStartY_; }

 private:
  void moveAndWrap();

  JumpPlay* play_ = nullptr;
  engine::Sprite* picture_ = nullptr;  // child
  float ySpeed_ = 0;
  float xSpeed_ = 0;
  int jumpState_ = kBouncing;
  float jumpSpeed_ = 0;
  float fallStartY_ = 0;
};
