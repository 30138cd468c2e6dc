// A ball of the brick breaker: flies at a fixed speed, bounces off the top and the side walls and
// is lost below the floor. It stays on the field hidden once lost.
#pragma once

#include "engine/scene/Sprite.h"

class MiniGameBreakOutScene;

class Ball : public engine::Sprite {
 public:
  static Ball* create();  // null when its picture is missing
  void update(float dt) override;
  void SetBallPostion();
  void lose();  // hidden, out of play, counted off the game

  float angle = 0;            // radians, fixed at launch
  float verticalSpeed = 0;    // up positive
  float horizontalSpeed = 0;  // right positive
  bool lost = false;

 private:
  MiniGameBreakOutScene* game() const;
};
