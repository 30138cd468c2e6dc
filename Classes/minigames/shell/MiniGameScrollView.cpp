/*
 * Turns a delegate's cells into a scrolling grid. showPopupScrollViewWithDelegate() makes the
 * layer and the view, sets the delegate and calls reloadData(), which asks for cell size, count
 * and row length, then for each cell, and fills a new content layer with one menu. During a touch,
 * onTouchBegan() notes the offset, scrollViewDidScroll() compares against it and may switch the
 * cells off, and the end or cancel handler switches them on again. Rows are placed from the bottom
 * up, since y grows upwards.
 */
#include "minigames/shell/MiniGameScrollView.h"

#include <vector>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGameScrollViewDelegate.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

constexpr float kNarrowScreenWidth = 320;  // the delegate's cell sizes are given for this width
constexpr float kLeftMargin = 0.02f;       // of the design width, before the first column
constexpr float kBottomMargin = 0.2f;      // of the design height, below the last row
constexpr int kGridZ = 1;
constexpr int kContentZ = -1;  // drawn before the view, so the view is asked first for touches

}  // namespace

MiniGameScrollView* MiniGameScrollView::createWithSize(const engine::Size& viewSize,
                                                       engine::Node* container) {
  return engine::createAutoreleased<MiniGameScrollView>([&](MiniGameScrollView* view) {
    if (!view->initWithViewSize(viewSize, container)) return false;
    view->initScrollView();
    return true;
  });
}

MiniGameScrollView::~MiniGameScrollView() = default;

// Two delegates are involved: delegate_ supplies the cells and is cleared here, while
// setDelegate() registers the view for its own scroll events. setQZDelegate() must therefore come
// after this call, or its value is lost.
void MiniGameScrollView::initScrollView() {
  delegate_ = nullptr;
  cellCount_ = 0;
  cellSize_ = engine::Size(0, 0);
  cellMenu_ = nullptr;
  touchStartOffset_ = 0;
  scrollingOn_ = true;
  setDelegate(this);
}

engine::Layer* MiniGameScrollView::showPopupScrollViewWithDelegate(MiniGameScrollViewDelegate* delegate) {
  QKAD::showAD(false);
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* running = director->getRunningScene();
  engine::Layer* layer = engine::Layer::create();
  if (running == nullptr || layer == nullptr) {
    engine::logError("MiniGameScrollView: no running scene to show the grid on");
    return nullptr;
  }
  const engine::Size design = kMiniGameSizeDevice;
  MiniGameUtil::scaleLayerToLeftbottom(layer, design);
  running->addChild(layer, kGridZ);
  const engine::Size win = director->getWinSize();
  // The view keeps the design width and takes the window's proportions: a design width of 640 in a
  // window of 1080 by 1920 gives a height of about 1138. The test avoids a division by zero.
  const engine::Size viewSize(design.width, win.width > 0 ? design.width * win.height / win.width : 0);
  MiniGameScrollView* view = createWithSize(viewSize, nullptr);
  if (view == nullptr) {
    // The opener expects a grid; an empty layer keeps the page usable (its close still works).
    engine::logError("MiniGameScrollView: the grid could not be made, the catalogue shows no cells");
    return layer;
  }
  // Must come before reloadData(), which without a delegate only logs and leaves the grid empty.
  view->setQZDelegate(delegate);
  view->setAnchorPoint(engine::Vec2(0, 0));
  view->setPosition(0, 0);
  view->reloadData();
  layer->addChild(view);
  return layer;
}

void MiniGameScrollView::reloadData() {
  using namespace engine;
  if (delegate_ == nullptr) {
    logError("MiniGameScrollView: reload without a delegate, the grid stays as it was");
    return;
  }
  setTouchMode(TouchMode::OneByOne);
  setTouchEnabled(true);
  setDelegate(this);
  cellCount_ = 0;
  cellSize_ = Size(0, 0);
  // The menu belongs to the content that is replaced below, so the pointer is dropped first. If no
  // new menu can be made, it stays null rather than pointing at the old one.
  cellMenu_ = nullptr;

  const Size win = Director::getInstance()->getWinSize();
  const Size asked = delegate_->sizeOfCellInScrollView(this);
  // Both sides are scaled by the width ratio, so a cell keeps its shape: 100 by 120 asked for in a
  // window 640 wide becomes 200 by 240.
  cellSize_ =
      Size(asked.width * win.width / kNarrowScreenWidth, asked.height * win.width / kNarrowScreenWidth);
  const int count = delegate_->numberOfCellInScrollView(this);
  int perRow = delegate_->numberOfCellInARow(this);
  if (perRow < 1) {
    logError("MiniGameScrollView: %d cells per row, laid out one per row", perRow);
    perRow = 1;
  }
  cellCount_ = count > 0 ? count : 0;
  // Rounds up: 7 cells at 3 per row need (7 + 2) / 3 = 3 rows. The content is one row taller than
  // that, here 4 cell heights, because every cell is raised by the bottom margin.
  const int rows = (cellCount_ + perRow - 1) / perRow;
  const float contentHeight = static_cast<float>(rows + 1) * cellSize_.height;

  Layer* content = Layer::create();
  if (content == nullptr) return;
  content->setAnchorPoint(Vec2(0, 0));
  content->setPosition(0, 0);
  content->setContentSize(Size(getContentSize().width, contentHeight));
  content->setLocalZOrder(kContentZ);
  setContainer(content);  // the earlier content leaves with clean-up
  scrollingOn_ = contentHeight > getViewSize().height;
  setDirection(Direction::Vertical);

  const Size design = kMiniGameSizeDevice;
  std::vector<MenuItem*> cells;
  for (int index = 0; index < cellCount_; ++index) {
    const int row = index / perRow;
    const int column = index % perRow;
    MenuItemImage* cell = delegate_->itemInScrollViewAtIndex(this, index);
    if (cell == nullptr) {
      logError("MiniGameScrollView: no cell %d, its place stays empty", index);
      // Positions come from the index and not from the number of cells made, so the later cells do
      // not move up into the gap.
      continue;
    }
    cell->setAnchorPoint(Vec2(0.5f, 1));
    // The anchor is the top centre, so y is the cell's upper edge. With 3 rows of 3 cells of 200
    // by 240, index 4 is row 1, column 1: x is 300 and y is 480, each plus its margin.
    cell->setPosition(column * cellSize_.width + cellSize_.width / 2 + kLeftMargin * design.width,
                      (rows - row) * cellSize_.height + kBottomMargin * design.height);
    cells.push_back(cell);
  }
  Menu* menu = Menu::createWithArray(cells);
  if (menu != nullptr) {
    menu->setAnchorPoint(Vec2(0, 0));
    menu->setPosition(0, 0);
    content->addChild(menu);
    cellMenu_ = menu;
  }
  // Lines up the top of the content with the top of the view: a view of 800 and a content of 960
  // give an offset of -160. A shorter content of 480 gives +320, which also starts at the top.
  setContentOffset(Vec2(0, getViewSize().height - contentHeight), false);
  updateInset();
}

bool MiniGameScrollView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  if (!scrollingOn_) return false;
  // Noted before the base class handles the touch, so the slop is measured from where the content
  // stood when the finger came down.
  touchStartOffset_ = getContentOffset().y;
  return ScrollView::onTouchBegan(touch, event);
}

void MiniGameScrollView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
  if (scrollingOn_) ScrollView::onTouchMoved(touch, event);
}

void MiniGameScrollView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
  if (!scrollingOn_) return;
  ScrollView::onTouchEnded(touch, event);
  setCellsEnabled(true);
}

void MiniGameScrollView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  if (!scrollingOn_) return;
  ScrollView::onTouchCancelled(touch, event);
  // A cancelled drag would otherwise leave every cell switched off for good.
  setCellsEnabled(true);
}

void MiniGameScrollView::scrollViewDidScroll(engine::ScrollView* /*view*/) {
  // Scrolling without a finger, such as the offset set in reloadData() or a glide after release,
  // must not switch the cells off, because no touch end would follow to switch them on.
  if (!isDragging()) return;
  // The distance counts from the start of the touch, in both directions. From -160, an offset of
  // -155 is a move of exactly 5 and keeps the cells on, while -154 switches them off; sliding back
  // does not switch them on again.
  const float moved = touchStartOffset_ - getContentOffset().y;
  if (moved > kDragSlop || moved < -kDragSlop) setCellsEnabled(false);
}

void MiniGameScrollView::scrollViewDidZoom(engine::ScrollView* /*view*/) {}

// Switches the menu and its items together, so the two never disagree. Before the first
// reloadData() there is no menu and the call does nothing.
void MiniGameScrollView::setCellsEnabled(bool enabled) {
  if (cellMenu_ == nullptr) return;
  cellMenu_->setEnabled(enabled);
  for (engine::Node* child : cellMenu_->getChildren())
    if (auto* cell = dynamic_cast<engine::MenuItem*>(child)) cell->setEnabled(enabled);
}
