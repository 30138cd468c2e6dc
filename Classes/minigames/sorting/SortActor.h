// One item of the sorting column: an empty sprite at the board's origin whose child picture is
// what moves; the column (the game's queue) owns the items, the item owns its picture.
#pragma once

#include "engine/scene/Sprite.h"

class SortActor : public engine::Sprite {
 public:
  // An item of `id` showing "d<id>.png" at `position`; null when a sprite cannot be made.
  static SortActor* create(int id, const engine::Vec2& position);

  engine::Sprite* picture = nullptr;  // child
  int itemId = 0;
};
