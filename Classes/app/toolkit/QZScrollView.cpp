/*
 * Shows a grid of menu items in a vertically scrolling popup and closes it again with an
 * animation. Opening puts a pop layer into the running scene, builds the view, lets reloadData ask
 * the delegate for the cells, and then fades and scales everything in. While a drag moves the
 * content the items are disabled, so that lifting the finger does not press one. Closing passes
 * through one flag that lets it start only once, and ends by removing the pop layer with
 * everything in it.
 */
#include "app/toolkit/QZScrollView.h"

#include <cmath>
#include <new>
#include <vector>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "app/toolkit/QZMenu.h"
#include "app/toolkit/QZPopLayer.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"

namespace {

constexpr int kPopupZOrder = 10;
// Shared by opening and closing; the fade and the item scaling run side by side and must end
// together.
constexpr float kAnimationSeconds = 0.3f;
constexpr float kItemStartScale = 0.1f;
constexpr float kDragThreshold = 5.0f;  // points between two scroll reports
// Out of 255, so the scene behind stays visible at about 41 percent.
constexpr uint8_t kShadeOpacity = 150;

}  // namespace

QZScrollView* QZScrollView::createWithSize(const engine::Size& size, engine::Node* container) {
  QZScrollView* view = new (std::nothrow) QZScrollView();
  if (view == nullptr) return nullptr;
  // A failure in either step deletes the view, which is not yet in the autorelease pool.
  if (!view->initWithViewSize(size, container) || !view->initScrollView()) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

bool QZScrollView::initScrollView() {
  delegate_ = nullptr;
  cellCount_ = 0;
  lastOffsetY_ = 0;
  cellSize_ = engine::Size(0, 0);
  scrollEnabled_ = true;
  // Two delegates are in play: this is the engine's scroll delegate, through which
  // scrollViewDidScroll is reached, while delegate_ supplies the grid.
  setDelegate(this);

  // The engine's own listener lets touches through; this one makes a claimed drag block what
  // lies below the popup.
  return addTouchHandlerListener(true) != nullptr;
}

QZUI::QZPopLayer* QZScrollView::showPopupScrollViewWithDelegate(QZScrollViewDelegate* delegate) {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  // Checked before the banner goes away: a popup that never opens would never bring it back.
  if (scene == nullptr || delegate == nullptr) {
    engine::log("QZScrollView: no running scene or no delegate, popup not opened");
    return nullptr;
  }
  QKAD::showAD(false);

  QZUI::QZPopLayer* popLayer = QZUI::QZPopLayer::create();
  if (popLayer == nullptr) return nullptr;
  // A tap beside the items must not drop the popup, since that would bypass the closing steps that
  // bring the banner back and tell the delegate.
  popLayer->setIsSelfDismiss(false);
  scene->addChild(popLayer, kPopupZOrder);
  popLayer->setColor(engine::Color3B(0, 0, 0));
  // Starts fully transparent; the fade below brings in the shade.
  popLayer->setOpacity(0);

  const engine::Size win = director->getWinSize();
  const float width = kSizeDevice.width;
  // Takes the window's proportions at the design width: with a design width of 640 and a window of
  // 750 by 1500 the view is 640 by 1280.
  QZScrollView* view = createWithSize(engine::Size(width, width * win.height / win.width), nullptr);
  if (view == nullptr) {
    // A blocker without a cancel button would hold the scene for good.
    engine::log("QZScrollView: view set-up failed, popup not opened");
    popLayer->removeFromParentAndCleanup(true);
    QKAD::showAD(true);
    return nullptr;
  }
  // Has to come before reloadData, which shows nothing without a delegate.
  view->setSHDelegate(delegate);
  view->setAnchorPoint(engine::Vec2(0, 0));
  view->setPosition(0, 0);
  view->reloadData();
  popLayer->addChild(view);

  popLayer->runAction(engine::FadeTo::create(kAnimationSeconds, kShadeOpacity));
  if (view->itemMenu_ != nullptr)
    for (engine::Node* item : view->itemMenu_->getChildren())
      item->runAction(engine::ScaleTo::create(kAnimationSeconds, 1.0f));
  return popLayer;
}

// Rebuilds the content from scratch. The state of the old grid is cleared first, so each early
// return leaves an empty grid rather than a pointer to a removed menu.
void QZScrollView::reloadData() {
  setDelegate(this);
  cellCount_ = 0;
  cellSize_ = engine::Size(0, 0);
  itemMenu_ = nullptr;
  engine::Node* oldContent = getContainer();
  // Read now, because the old container is replaced further down and the new one takes over its
  // width.
  const float contentWidth = oldContent != nullptr ? getContentSize().width : getViewSize().width;
  if (oldContent != nullptr) oldContent->removeAllChildrenWithCleanup(true);

  if (delegate_ == nullptr) {
    engine::log("QZScrollView: reloadData without a delegate");
    return;
  }
  cellSize_ = delegate_->sizeOfCellInScrollView(this);
  cellCount_ = delegate_->numberOfCellInScrollView(this);
  const int perRow = delegate_->numberOfCellInARow(this);
  // Rejected before the division below: zero per row would divide by zero.
  if (perRow <= 0 || cellCount_ < 0) {
    engine::log("QZScrollView: bad grid (%d cells, %d per row), nothing shown", cellCount_, perRow);
    cellCount_ = 0;
    return;
  }
  // Rounds up: 7 cells at 3 per row give (7 + 2) / 3 = 3 rows, the last holding 7 % 3 = 1. With 6
  // cells there are 2 rows and the remainder 0 stands for a full last row of 3. Zero cells give no
  // rows, leaving just the title row.
  const int rows = (cellCount_ + perRow - 1) / perRow;
  const int lastRowCount = cellCount_ % perRow == 0 ? perRow : cellCount_ % perRow;
  const float contentHeight = (rows + 1) * cellSize_.height;  // one more row for the title bar

  engine::Layer* content = engine::Layer::create();
  if (content == nullptr) return;
  content->setAnchorPoint(engine::Vec2(0, 0));
  content->setPosition(0, 0);
  content->setContentSize(engine::Size(contentWidth, contentHeight));
  setContainer(content);

  // Everything fits: no scrolling, and touches on the empty area go on below.
  scrollEnabled_ = contentHeight > getViewSize().height;

  const float w = kSizeDevice.width;
  // Without the bar picture the title and the cancel button are centred on the content's top edge.
  float titleY = contentHeight;
  if (engine::Sprite* bar = engine::Sprite::create("ui_slt.png")) {
    const engine::Size barSize = bar->getContentSize();
    titleY = contentHeight - barSize.height / 2;
    bar->setPosition(w / 2, titleY);
    // The height scales along, while titleY was worked out from the unscaled height.
    if (barSize.width > 0) bar->setScale(w / barSize.width);
    content->addChild(bar);
  } else {
    engine::log("QZScrollView: picture ui_slt.png not found");
  }
  if (engine::Sprite* title = engine::Sprite::create("ui_choose.png")) {
    title->setPosition(w / 2, titleY);
    content->addChild(title);
  } else {
    engine::log("QZScrollView: picture ui_choose.png not found");
  }

  setDirection(engine::ScrollView::Direction::Vertical);

  engine::MenuItemImage* cancel = engine::MenuItemImage::create(
      "ui_cancel.png", "ui_cancel.png", this, engine::menuSelector(&QZScrollView::removeScrollView));
  if (cancel != nullptr) {
    // A menu of its own, apart from itemMenu_, so disabling the grid during a drag leaves the
    // cancel button alone.
    if (QZMenu* cancelMenu = QZMenu::createWithArray({cancel})) {
      cancelMenu->setPosition(w - cancel->getContentSize().width, titleY);
      cancelMenu->alignItemsHorizontallyWithPadding(w / 4);
      content->addChild(cancelMenu);
    }
  } else {
    engine::log("QZScrollView: picture ui_cancel.png not found");
  }

  std::vector<engine::MenuItem*> items;
  for (int i = 0; i < rows; ++i) {
    const int inRow = i == rows - 1 ? lastRowCount : perRow;
    for (int j = 0; j < inRow; ++j) {
      // Cells are numbered row by row from the top: at 3 per row, the first cell of the third row
      // is 2 * 3 + 0 = 6.
      const int index = i * perRow + j;
      engine::MenuItem* item = delegate_->itemInScrollViewAtIndex(this, index);
      // A node can have only one parent, so an item already placed elsewhere is refused. The cell
      // stays empty, the others keep their places, and cellCount_ still counts it.
      if (item == nullptr || item->getParent() != nullptr) {
        engine::log("QZScrollView: no usable item for cell %d, skipped", index);
        continue;
      }
      item->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
      // The anchor is the middle of the top edge, and y counts upwards. With 3 rows of height 100
      // the content is 400 high: the first row hangs from 300, leaving 100 for the title, and the
      // last hangs from 100 down to 0.
      item->setPosition(j * cellSize_.width + cellSize_.width / 2, (rows - i) * cellSize_.height);
      item->setScale(kItemStartScale);
      items.push_back(item);
    }
  }
  itemMenu_ = QZMenu::createWithArray(items);
  if (itemMenu_ != nullptr) {
    itemMenu_->setAnchorPoint(engine::Vec2(0, 0));
    itemMenu_->setPosition(0, 0);
    content->addChild(itemMenu_);
  }

  // Lines up the content's top with the view's top: a view of 1280 with content of 2000 gets the
  // offset -720.
  setContentOffset(engine::Vec2(0, getViewSize().height - contentHeight), false);
  updateInset();
}

// Declining here passes the touch on; in the popup the pop layer beneath claims it, so it does not
// reach the scene.
bool QZScrollView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  if (!scrollEnabled_) return false;
  return engine::ScrollView::onTouchBegan(touch, event);
}

void QZScrollView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
  if (scrollEnabled_) engine::ScrollView::onTouchMoved(touch, event);
}

void QZScrollView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
  if (!scrollEnabled_) return;
  engine::ScrollView::onTouchEnded(touch, event);
  // Comes after the engine's handling, so the items end up enabled even if that handling reported
  // another scroll.
  setItemsEnabled(true);
}

void QZScrollView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  if (scrollEnabled_) engine::ScrollView::onTouchCancelled(touch, event);
}

void QZScrollView::scrollViewDidScroll(engine::ScrollView* view) {
  if (view == nullptr) return;
  const float y = view->getContentOffset().y;
  // Compares with the previous report, not with the start of the drag: two steps of 4 points
  // disable nothing, a single one of 6 does.
  if (view->isDragging() && std::fabs(y - lastOffsetY_) > kDragThreshold) setItemsEnabled(false);
  // Stored outside drags too, so the next drag is measured from where the content came to rest.
  lastOffsetY_ = y;
}

void QZScrollView::scrollViewDidZoom(engine::ScrollView*) {}

void QZScrollView::setItemsEnabled(bool enabled) {
  if (itemMenu_ == nullptr) return;
  itemMenu_->setEnabled(enabled);
  for (engine::Node* child : itemMenu_->getChildren())
    if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(enabled);
}

void QZScrollView::removeScrollView(engine::Ref*) {
  // A second tap during the closing animation must not tell the delegate again.
  if (closing_) return;
  engine::AudioEngine::getInstance()->playEffect("sub_button.wav");
  // The delegate hears of it before the animation starts. It may call removePopScrollView itself;
  // the call below then finds closing_ set and returns.
  if (delegate_ != nullptr) delegate_->scrollViewDidClose();
  removePopScrollView();
}

// Called directly, it closes without the click sound and without telling the delegate.
void QZScrollView::removePopScrollView() {
  if (closing_) return;
  // Nothing sets this back, so a view can be closed once and a new popup needs a new view.
  closing_ = true;
  QKAD::showAD(true);
  if (itemMenu_ != nullptr) {
    for (engine::Node* child : itemMenu_->getChildren()) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(false);
      child->runAction(engine::ScaleTo::create(kAnimationSeconds, kItemStartScale));
    }
  }
  // The fade lasts as long as the items' shrinking, so removal comes when both are done. The
  // closing null ends the variadic action list.
  runAction(engine::Sequence::create(engine::FadeTo::create(kAnimationSeconds, 0),
                                     engine::CallFunc::create(this, &QZScrollView::removeCallFunc), nullptr));
}

void QZScrollView::removeCallFunc() {
  engine::Node* holder = getParent();
  if (holder == nullptr) return;
  // Removes the parent rather than the view, so a view placed in some other node takes that node
  // away with it.
  holder->removeFromParentAndCleanup(true);
}
