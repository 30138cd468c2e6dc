// The brick breaker's paddle: bounces every ball that meets its top, loses a ball that meets its
// side or has sunk into it.
#pragma once

#include "engine/scene/Sprite.h"

class Plate : public engine::Sprite {
 public:
  static Plate* create();  // null when its picture is missing
  void update(float dt) override;
};
