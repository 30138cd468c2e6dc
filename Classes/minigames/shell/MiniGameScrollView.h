// The catalogue's grid: a vertical scroll view that asks its delegate for cells and lays them out
// in rows, the first row at the top of the view. A drag that moves the content more than
// kDragSlop points switches every cell off until the finger is lifted, so dragging the grid never
// starts a game; a shorter slide still selects its cell. When the whole content fits in the view
// the grid refuses touches (the cells' menu still takes taps). A cancelled touch switches the cells
// on again as a lifted one does. The view is its own scroll delegate.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/ScrollView.h"

namespace engine {
class Layer;
class Menu;
}  // namespace engine

class MiniGameScrollViewDelegate;

class MiniGameScrollView : public engine::ScrollView, public engine::ScrollViewDelegate {
 public:
  static constexpr float kDragSlop = 5;  // points of content movement a tap may slide

  // Null when the engine's scroll view cannot be set up.
  static MiniGameScrollView* createWithSize(const engine::Size& viewSize, engine::Node* container);
  // A window-covering grid of the delegate's cells in a new layer on the running scene at z 1;
  // returns the layer (empty, logged, when the grid cannot be made), null without a running scene.
  static engine::Layer* showPopupScrollViewWithDelegate(MiniGameScrollViewDelegate* delegate);

  ~MiniGameScrollView() override;
  void initScrollView();
  void setQZDelegate(MiniGameScrollViewDelegate* delegate) { delegate_ = delegate; }
  // Builds the grid from the delegate; earlier content goes. Without a delegate, logged, nothing.
  void reloadData();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  void scrollViewDidScroll(engine::ScrollView* view) override;
  void scrollViewDidZoom(engine::ScrollView* view) override;

  int getCellCount() const { return cellCount_; }
  const engine::Size& getCellSize() const { return cellSize_; }
  engine::Menu* getCellMenu() const { return cellMenu_; }
  bool isScrollingOn() const { return scrollingOn_; }

  MiniGameScrollView() = default;  // use createWithSize()

 private:
  void setCellsEnabled(bool enabled);

  MiniGameScrollViewDelegate* delegate_ = nullptr;  // not owned
  int cellCount_ = 0;
  engine::Size cellSize_;             // window points
  engine::Menu* cellMenu_ = nullptr;  // owned by the content node
  float touchStartOffset_ = 0;        // content offset y when the last accepted touch began
  bool scrollingOn_ = true;
};
