// What BirdFly's pieces share of the play: the game holds it and hands a plain pointer to it to its
// world, which hands it on to the bird, the camera and every thing it spawns; the game hands it to
// its own clouds and hills. The world fills in its bird. A piece without it does nothing of its own.
#pragma once

#include "engine/base/Geometry.h"

class Bird;
namespace engine {
class Node;
}  // namespace engine

struct BirdFlyPlay {
  int state = 0;         // -1 before the start, 0 playing, 1 the bird is down, 2 the game-over pop-up
  int timeLimit = 0;     // frames of flight; the things met move it
  float lastCloudX = 0;  // where the parallax layer's last cloud and hill stand
  float lastHillX = 0;
  engine::Node* parallax = nullptr;  // the game's parallax layer, dragged by the camera
  Bird* bird = nullptr;              // the world's
  engine::Size birdSize;             // the size the bird meets things with
  bool hold = false;                 // a finger is down: the bird climbs
  bool touchOn = true;               // touches still change `hold`

  // No more climbing, and touches no longer change that.
  void stopFlight() {
    touchOn = false;
    hold = false;
  }
};
