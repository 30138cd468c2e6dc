// A shell on the sea floor: fades in closed, opens after 90 frames and can then be hooked until
// it fades away at the end of its lifetime. Its parent, the game, owns it and counts it.
#pragma once

#include "engine/scene/Sprite.h"

class MiniGameFishingScene;

class ShellTag : public engine::Sprite {
 public:
  static constexpr int kLying = 0;
  static constexpr int kHooked = 1;
  static constexpr int kFlying = 2;
  static constexpr int kFading = 3;
  static constexpr int kOpensAt = 90;  // frames; closed shells cannot be hooked
  static constexpr int kPoints = 10;

  static ShellTag* create(const std::string& file);
  void update(float dt) override;

  int catchState = kLying;
  int lifetime = 0;  // frames
  int age = 0;       // frames

 private:
  MiniGameFishingScene* game() const;
};
