// One cloud of the JumpLadder stair. The step sprite itself is made invisible; what is seen are its
// cloud and, on most steps, an item or a bomb riding on it.
#pragma once

#include "engine/scene/Sprite.h"

class LadderProp : public engine::Sprite {
 public:
  static constexpr int kPlain = 0;
  static constexpr int kBomb = 11;

  // A bomb step, or a safe one: item < 0 draws a random item, 0 or more leaves the step plain.
  // Null when the step's picture cannot be loaded.
  static LadderProp* create(bool bomb, int item);
  bool initStep(bool bomb, int item);

  void propFadeOut();  // the landing effect of a safe step
  // The dip of the landing effect is measured as it stands, not doubled.
  static float dynamicValue(float x) { return x; }

  engine::Sprite* item() const { return item_; }
  engine::Sprite* cloud() const { return cloud_; }
  int kind() const { return kind_; }

 private:
  engine::Sprite* item_ = nullptr;   // child at z 1, null on a plain step
  engine::Sprite* cloud_ = nullptr;  // child at z 0
  int kind_ = kPlain;
};
