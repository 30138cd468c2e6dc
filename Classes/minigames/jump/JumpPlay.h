// What the jump game's pieces share of the play: the game holds it and hands a plain pointer to it
// to its world, which hands it on to the jumper, the camera and every platform and cloud. The world
// fills in its jumper and size, the game its two backgrounds. A piece without it does nothing of
// its own.
#pragma once

#include "engine/base/Geometry.h"

class Jumper;
namespace engine {
class Sprite;
}  // namespace engine

struct JumpPlay {
  int state = 0;             // 0 playing, 1 ended (the game-over pop-up comes next frame), 2 the pop-up is up
  int score = 0;             // the highest point the jumper reached
  Jumper* jumper = nullptr;  // the world's
  engine::Size layerSize;    // the world's
  engine::Sprite* skyStrip = nullptr;         // the game's backgrounds, dragged by the camera
  engine::Sprite* startBackground = nullptr;  // (either may be null)

  void endPlay() {  // from 0 only
    if (state == 0) state = 1;
  }
  void reachHeight(float y) {  // the score follows the highest y
    if (y > score) score = static_cast<int>(y);
  }
};
