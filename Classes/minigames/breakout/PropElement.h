// A falling pick-up of the brick breaker (an extra ball, or a rocket to ride on the paddle) or the
// rocket itself, which rides on the paddle until launched and then clears its way to the top.
#pragma once

#include "engine/scene/Sprite.h"

class PropElement : public engine::Sprite {
 public:
  static constexpr int kExtraBall = 1;
  static constexpr int kRocketPickup = 2;
  static constexpr int kRocket = 3;
  static constexpr int kRiding = 1;
  static constexpr int kFlying = 2;

  static PropElement* create(const char* file, int kind);  // null when the picture is missing
  void update(float dt) override;
  void RocketProcess();

  int kind = kExtraBall;
  float speed = 0;
  bool falling = false;
  int rocketState = 0;
};
