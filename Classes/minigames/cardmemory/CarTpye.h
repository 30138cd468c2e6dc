// One place of the CardMemory deal: the picture dealt to it and whether a card has taken it.
// Held by the layer's places array.
#pragma once

#include "engine/base/Ref.h"

using picType = int;  // 0 .. 17: kind t holds the pictures 2t and 2t + 1

class CarTpye : public engine::Ref {
 public:
  static constexpr picType kNone = 255;

  static CarTpye* create();

  picType picture = kNone;
  bool used = false;
};
