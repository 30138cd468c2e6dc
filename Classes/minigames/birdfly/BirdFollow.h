// BirdFly's camera: scrolls the world sideways only, holding the bird at a quarter of the window's
// width, and drags the scene's parallax layer along at a quarter of the world's speed. Its clone
// is a plain follow action.
#pragma once

#include "engine/actions/Follow.h"

struct BirdFlyPlay;

class BirdFollow : public engine::Follow {
 public:
  static BirdFollow* create(engine::Node* followed, const engine::Rect& world);
  bool initWithTarget(engine::Node* followed, const engine::Rect& world);
  void step(float dt) override;
  // The game's play, whose parallax layer is dragged; without it nothing is.
  void setPlay(BirdFlyPlay* play) { play_ = play; }

 private:
  BirdFlyPlay* play_ = nullptr;
};
