// Supplies the cells of a MiniGameScrollView. The view neither owns nor deletes it; it must
// outlive the view (the catalogue page and its grid live and die with one scene).
#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class MenuItemImage;
}  // namespace engine

class MiniGameScrollView;

class MiniGameScrollViewDelegate {
 public:
  virtual ~MiniGameScrollViewDelegate() = default;
  virtual int numberOfCellInScrollView(MiniGameScrollView* view) = 0;
  virtual int numberOfCellInARow(MiniGameScrollView* view) = 0;  // at least 1
  // The pitch of one cell for a screen 320 points wide; the view scales it to the window.
  virtual engine::Size sizeOfCellInScrollView(MiniGameScrollView* view) = 0;
  // A new autoreleased cell, index counted in reading order from 0; the view takes it over.
  virtual engine::MenuItemImage* itemInScrollViewAtIndex(MiniGameScrollView* view, int index) = 0;
};
