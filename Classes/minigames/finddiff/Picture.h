// One cell of the FindDiff grid: an empty sprite at the game layer's origin whose only child is
// the cell's picture, placed at the cell. The grid's list owns the cells; the child is the cell's.
#pragma once

#include "engine/scene/Sprite.h"

class Picture : public engine::Sprite {
 public:
  // A cell showing `file` at `position`, starting transparent; null when either sprite fails.
  static Picture* create(const std::string& file, const engine::Vec2& position);

  engine::Sprite* picture = nullptr;  // child
};
