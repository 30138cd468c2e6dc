// A full-window popup showing a grid of menu items under a title bar with a cancel button; it
// scrolls vertically when the grid is taller than the window. The delegate is not retained and
// must outlive the popup; the items it hands over are retained by the view's item menu.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/ScrollView.h"

namespace engine {
class Event;
class MenuItem;
class Node;
class Ref;
class Touch;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

class QZMenu;
class QZScrollView;

// Supplies the grid; asked by reloadData, and told when the cancel button closes the popup.
class QZScrollViewDelegate {
 public:
  virtual int numberOfCellInScrollView(QZScrollView* view) = 0;
  virtual int numberOfCellInARow(QZScrollView* view) = 0;
  virtual engine::Size sizeOfCellInScrollView(QZScrollView* view) = 0;
  // A new, unparented item for the cell at the index.
  virtual engine::MenuItem* itemInScrollViewAtIndex(QZScrollView* view, int index) = 0;
  virtual void scrollViewDidClose() = 0;

 protected:
  ~QZScrollViewDelegate() = default;  // never deleted through this interface
};

class QZScrollView : public engine::ScrollView, public engine::ScrollViewDelegate {
 public:
  // --- Factories ---
  // Null container: the engine makes its own. Autoreleased; null when set-up fails.
  static QZScrollView* createWithSize(const engine::Size& size, engine::Node* container);
  // Opens the popup over the running scene at z 10; answers its pop layer (null when there is
  // no running scene or no delegate).
  static QZUI::QZPopLayer* showPopupScrollViewWithDelegate(QZScrollViewDelegate* delegate);
  // Start values, itself as scroll delegate, and a swallowing listener on the touch handlers.
  virtual bool initScrollView();

  // --- Grid ---
  void setSHDelegate(QZScrollViewDelegate* delegate) { delegate_ = delegate; }  // not retained
  QZScrollViewDelegate* getSHDelegate() const { return delegate_; }
  void reloadData();
  QZMenu* getItemMenu() const { return itemMenu_; }
  int getCellCount() const { return cellCount_; }
  const engine::Size& getCellSize() const { return cellSize_; }
  bool isScrollEnabled() const { return scrollEnabled_; }

  // --- Touches: the scroll view's own handling while scrolling is enabled ---
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  // Also enables the item menu and its items again.
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // --- Scroll delegate ---
  // A drag of more than 5 points since the last report disables the items until touch end.
  void scrollViewDidScroll(engine::ScrollView* view) override;
  void scrollViewDidZoom(engine::ScrollView* view) override;

  // --- Closing ---
  // The cancel button: click, tell the delegate, close.
  void removeScrollView(engine::Ref* sender = nullptr);
  // Shrinks the items and fades the view, then removeCallFunc; later calls do nothing.
  void removePopScrollView();
  // Removes the pop layer holding the view from the scene, with clean-up.
  virtual void removeCallFunc();

 public:
  QZScrollView() = default;  // use createWithSize()

 private:
  void setItemsEnabled(bool enabled);

  QZScrollViewDelegate* delegate_ = nullptr;  // not retained
  int cellCount_ = 0;
  engine::Size cellSize_;
  QZMenu* itemMenu_ = nullptr;  // child of the container
  float lastOffsetY_ = 0;       // vertical offset at the previous scroll report
  bool scrollEnabled_ = true;   // false: the grid fits and the touch handlers stand aside
  bool closing_ = false;        // the closing sequence has started
};
