// One brick of the wall: destroyed by the first ball that meets it (which it reflects) or by the
// flying rocket; a brick a ball destroys low in the wall may drop a pick-up.
#pragma once

#include "engine/scene/Sprite.h"

class Brick : public engine::Sprite {
 public:
  static Brick* create(int colour);  // "zhuankuai<colour>.png"; null when missing
  void update(float dt) override;
  void CreateProp();
  void HitRockrt();
};
