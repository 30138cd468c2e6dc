// A decorative bubble: rises in steps until its top height, then fades and goes. Its parent, the
// game, owns it.
#pragma once

#include "engine/scene/Sprite.h"

class BubbleTag : public engine::Sprite {
 public:
  static BubbleTag* create(const std::string& file);
  void update(float dt) override;

  int bubbleState = 0;  // 0 rising, 1 fading
  int fadeFrames = 0;
  float topY = 0;
};
