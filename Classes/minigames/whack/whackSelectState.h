// One slot of a whack wave: the kind the wave asks for and whether a hole has been sought for
// it. The slots are filled in order for each wave and are not tied to holes.
#pragma once

#include "engine/base/Ref.h"

class whackSelectState : public engine::Ref {
 public:
  static whackSelectState* create();
  void clear();  // no kind, not used

  int kind = 255;  // a whackType, 255 for none
  bool used = false;
};
