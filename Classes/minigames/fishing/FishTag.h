// A fish of the fishing game: swims across, and once hooked hangs from the hook until the reel
// ends, then flies into the boat. Its parent, the game, owns it; it adds its replacement when it
// leaves the screen or lands.
#pragma once

#include "engine/scene/Sprite.h"

class MiniGameFishingScene;

class FishTag : public engine::Sprite {
 public:
  static constexpr int kSwimming = 0;
  static constexpr int kHooked = 1;
  static constexpr int kFlying = 2;

  static FishTag* create(const std::string& file);
  void update(float dt) override;

  int points() const { return kind <= 5 ? 2 : 5; }

  int kind = 0;  // the number of its first picture, 1 .. 16
  bool special = false;
  float speed = 0;  // x change per frame; the sign is the direction
  engine::Size fishSize;
  int catchState = kSwimming;

 private:
  MiniGameFishingScene* game() const;
};
