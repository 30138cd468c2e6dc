// The scroll popup: the grid a delegate supplies (rows, columns, cell size, title row), opening
// and closing, drag scrolling with the items switched off during a fast drag, taps on the items
// and the cancel button, a grid that fits letting touches through, and the menu's exit rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/QZMenu.h"
#include "app/toolkit/QZPopLayer.h"
#include "app/toolkit/QZScrollView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "engine/testing/TouchCounter.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

namespace {

// Feeds a QZScrollView from a recording delegate and drives it with simulated touches and stepped
// frames. The delegate's lists show which questions the view asked and which items were tapped,
// while a touch counter at the bottom of the scene shows which touches got past the view. Two
// helpers open it: openPopup uses the static opener and runs the animation, and bareView builds
// the view alone, so its items stay at a tenth of their size. The delegate is a local of the test,
// passed by address, so it must outlive the use of its view.
constexpr char kItemPicture[] = "scroll_test_item.png";  // 100 x 100

// Supplies a grid of picture items and records what the popup asks and reports.
class TestDelegate final : public QZScrollViewDelegate {
 public:
  TestDelegate(int count, int perRow, engine::Size cell) : count_(count), perRow_(perRow), cell_(cell) {}

  int numberOfCellInScrollView(QZScrollView*) override {
    asked.push_back("count");
    return count_;
  }
  int numberOfCellInARow(QZScrollView*) override {
    asked.push_back("perRow");
    return perRow_;
  }
  engine::Size sizeOfCellInScrollView(QZScrollView*) override {
    asked.push_back("size");
    return cell_;
  }
  // The item's callback keeps a raw pointer to this delegate and notes the index in tapped, so an
  // item must not be tapped once its delegate is gone.
  engine::MenuItem* itemInScrollViewAtIndex(QZScrollView*, int index) override {
    asked.push_back("item " + std::to_string(index));
    engine::MenuItem* item = engine::MenuItemImage::create(
        kItemPicture, kItemPicture, [this, index](engine::Ref*) { tapped.push_back(index); });
    // The tag carries the index, 5 becoming 1005, so tests can find an item by tag and work its
    // row and column out again.
    if (item != nullptr) item->setTag(1000 + index);
    return item;
  }
  void scrollViewDidClose() override { ++closed; }

  // Questions in the order they came, which lets the grid test check that the size, count and row
  // length are asked for before the items.
  std::vector<std::string> asked;
  std::vector<int> tapped;
  int closed = 0;

 private:
  int count_;
  int perRow_;
  engine::Size cell_;
};

using engine::test::TouchCounter;

// Collects the menu's children that are menu items, in child order. A view without an item menu,
// as after a bad grid, gives an empty list.
std::vector<engine::MenuItem*> itemsOf(const QZScrollView* view) {
  std::vector<engine::MenuItem*> out;
  if (view->getItemMenu() == nullptr) return out;
  for (engine::Node* n : view->getItemMenu()->getChildren())
    if (auto* item = dynamic_cast<engine::MenuItem*>(n)) out.push_back(item);
  return out;
}

// True only if the menu itself and each of its items are in the wanted state. A false answer can
// therefore mean a mixture, which is why tests ask for "all off" separately from "all on". The
// view must already have its item menu.
bool allItemsEnabled(const QZScrollView* view, bool enabled) {
  if (view->getItemMenu()->isEnabled() != enabled) return false;
  for (engine::MenuItem* item : itemsOf(view))
    if (item->isEnabled() != enabled) return false;
  return true;
}

class Game_ScrollPopup : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = engine::Scene::create();
    // Added at the default order, so it lies under the bare views at 1 and the popup at 10 and
    // counts only touches they let through.
    below_ = TouchCounter::create();
    scene_->addChild(below_);
    driver().runScene(scene_);
  }

  // The popup as the game opens it, with the opening animation run.
  QZScrollView* openPopup(TestDelegate& delegate) {
    popLayer_ = QZScrollView::showPopupScrollViewWithDelegate(&delegate);
    if (popLayer_ == nullptr) return nullptr;
    // Long enough for the opening to finish: by then the shade has reached opacity 150 and the
    // items scale 1.
    driver().stepSeconds(0.4);
    return driver().findByClass<QZScrollView>();
  }

  // A bare window-sized view in the scene, over the touch counter.
  QZScrollView* bareView(TestDelegate& delegate) {
    QZScrollView* view = QZScrollView::createWithSize(engine::Director::getInstance()->getWinSize(), nullptr);
    if (view == nullptr) return nullptr;
    view->setSHDelegate(&delegate);
    // Must follow setSHDelegate, because the grid comes from the delegate; without one, reloadData
    // logs a message.
    view->reloadData();
    scene_->addChild(view, 1);
    driver().step();
    return view;
  }

  // A point between the first two items of the first row, half-way down the window.
  engine::Vec2 gapPoint(QZScrollView* view) {
    // Needs two items or more in the first row. With cells 160 wide the first two centres are at
    // 80 and 240, so x is 160; pictures 100 wide at full scale end at 130 and start again at 190,
    // leaving the point free.
    std::vector<engine::MenuItem*> items = itemsOf(view);
    const float x = (driver().worldCenter(items[0]).x + driver().worldCenter(items[1]).x) / 2;
    return engine::Vec2(x, engine::Director::getInstance()->getWinSize().height / 2);
  }

  engine::Scene* scene_ = nullptr;
  TouchCounter* below_ = nullptr;
  // Filled in only by tests that open the real popup. Tests that close it look the layer up by
  // class afterwards instead of going through this pointer.
  QZUI::QZPopLayer* popLayer_ = nullptr;
};

// One grid and what it should give: rows is count divided by perRow, rounded up, lastRow is the
// number of items in the bottom row, and scrolls tells whether the content is higher than the
// window.
struct GridCase {
  int count, perRow;
  float cellW, cellH;
  int rows, lastRow;
  bool scrolls;
};

TEST_F(Game_ScrollPopup, LaysOutTheGridUnderATitleRow) {
  const float winH = engine::Director::getInstance()->getWinSize().height;  // 960
  const GridCase cases[] = {
      {7, 3, 200, 200, 3, 1, false},  // 4 cell heights = 800
      {9, 3, 200, 200, 3, 3, false}, {1, 1, 640, 300, 1, 1, false},
      {10, 4, 160, 250, 3, 2, true},                                 // 1000 > 960
      {20, 4, 160, 200, 5, 4, true}, {0, 3, 200, 200, 0, 0, false},  // the title row alone
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " by " + std::to_string(c.perRow));
    TestDelegate delegate(c.count, c.perRow, engine::Size(c.cellW, c.cellH));
    QZScrollView* view = bareView(delegate);
    ASSERT_NE(view, nullptr);
    ASSERT_GE(delegate.asked.size(), 3u);
    // Only the first three entries are compared, since the requests for the items follow them.
    EXPECT_EQ((std::vector<std::string>(delegate.asked.begin(), delegate.asked.begin() + 3)),
              (std::vector<std::string>{"size", "count", "perRow"}));

    // The title row is as high as a cell, hence the extra one. Ten items by 4 make 3 rows, so 4 *
    // 250 = 1000.
    const float contentH = (c.rows + 1) * c.cellH;
    EXPECT_FLOAT_EQ(view->getContentSize().height, contentH);
    EXPECT_FLOAT_EQ(view->getContentSize().width, kSizeDevice.width);
    EXPECT_EQ(view->isScrollEnabled(), c.scrolls);
    EXPECT_EQ(view->getDirection(), engine::ScrollView::Direction::Vertical);
    // Scrolled to the top: the title row's top edge at the window's top.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, winH - contentH);

    std::vector<engine::MenuItem*> items = itemsOf(view);
    ASSERT_EQ(static_cast<int>(items.size()), c.count);
    int lastRowItems = 0;
    for (engine::MenuItem* item : items) {
      const int index = item->getTag() - 1000;
      // Row i counts down from the top and column j from the left. Index 6 in the 7 by 3 grid is
      // row 2, column 0.
      const int i = index / c.perRow, j = index % c.perRow;
      EXPECT_FLOAT_EQ(item->getPosition().x, j * c.cellW + c.cellW / 2) << index;
      // Content y grows upwards and the anchor is the item's top middle, so this is the top edge
      // of its row. With 3 rows of 200, row 0 is at 600, right below the title row, and row 2 at
      // 200.
      EXPECT_FLOAT_EQ(item->getPosition().y, (c.rows - i) * c.cellH) << index;
      EXPECT_EQ(item->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
      EXPECT_FLOAT_EQ(item->getScale(), 0.1f);  // grown only by the popup's opening
      if (i == c.rows - 1) ++lastRowItems;
    }
    // With a count of 0 the loop above never runs, and the expected 0 still holds.
    EXPECT_EQ(lastRowItems, c.lastRow);

    // Title bar stretched over the width at the top of the content, its text and the cancel button on it.
    engine::Node* bar = driver().findByPicture("ui_slt.png");
    engine::Node* text = driver().findByPicture("ui_choose.png");
    engine::Node* cancel = driver().findByPicture("ui_cancel.png");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_FLOAT_EQ(bar->getPosition().y, contentH - 60);
    EXPECT_FLOAT_EQ(bar->getScale(), 1.0f);
    EXPECT_EQ(text->getPosition(), bar->getPosition());
    EXPECT_NEAR(driver().worldCenter(cancel).x, kSizeDevice.width - 100, 0.01);
    // The bar was checked in content coordinates and the button is checked in world ones, yet both
    // mean the same height: adding the offset winH - contentH to contentH - 60 gives winH - 60.
    EXPECT_NEAR(driver().worldCenter(cancel).y, winH - 60, 0.01);
    // The view goes before the next round, so that the picture lookups find that round's title bar
    // and the delegate is not destroyed under a view still in the scene.
    view->removeFromParent();
    driver().step();
  }
}

TEST_F(Game_ScrollPopup, ABadGridShowsNothingAndLogs) {
  // Zero items per row cannot be divided into rows, so no item menu may be built; the view itself
  // is still created.
  TestDelegate delegate(5, 0, engine::Size(100, 100));
  QZScrollView* view = bareView(delegate);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getItemMenu(), nullptr);
  EXPECT_TRUE(driver().logContains("bad grid"));
  QZScrollView* orphan = QZScrollView::createWithSize(engine::Size(640, 960), nullptr);
  ASSERT_NE(orphan, nullptr);
  orphan->reloadData();
  EXPECT_TRUE(driver().logContains("reloadData without a delegate"));
  // A null delegate is turned down before the advert is hidden, as the call count below confirms.
  EXPECT_EQ(QZScrollView::showPopupScrollViewWithDelegate(nullptr), nullptr);
  EXPECT_EQ(driver().java().callCount("showAD"), 0);  // nothing hidden that would never come back
}

TEST_F(Game_ScrollPopup, OpensWithAShadeAndGrowingItems) {
  TestDelegate delegate(7, 3, engine::Size(200, 200));
  // Calls the opener directly instead of openPopup, to see the state before any animation frame
  // has run.
  popLayer_ = QZScrollView::showPopupScrollViewWithDelegate(&delegate);
  ASSERT_NE(popLayer_, nullptr);
  EXPECT_EQ(driver().java().journal(), (std::vector<std::string>{"showAD(false)"}));
  EXPECT_EQ(popLayer_->getParent(), scene_);
  EXPECT_EQ(popLayer_->getLocalZOrder(), 10);
  EXPECT_FALSE(popLayer_->getIsSelfDismiss());
  EXPECT_EQ(popLayer_->getOpacity(), 0);
  QZScrollView* view = driver().findByClass<QZScrollView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getParent(), popLayer_);
  EXPECT_EQ(view->getViewSize(), engine::Director::getInstance()->getWinSize());

  // Part of the way through the fade, so the opacity must lie strictly between its two ends. The
  // next step brings the total to 0.4 seconds.
  driver().stepSeconds(0.15);
  EXPECT_GT(popLayer_->getOpacity(), 0);
  EXPECT_LT(popLayer_->getOpacity(), 150);
  driver().stepSeconds(0.25);
  EXPECT_EQ(popLayer_->getOpacity(), 150);
  for (engine::MenuItem* item : itemsOf(view)) EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
}

TEST_F(Game_ScrollPopup, TapOnAnItemReachesTheDelegate) {
  TestDelegate delegate(20, 4, engine::Size(160, 200));
  QZScrollView* view = openPopup(delegate);
  ASSERT_NE(view, nullptr);
  engine::Node* item5 = driver().findByTag(1005);
  ASSERT_NE(item5, nullptr);
  driver().tap(item5);
  EXPECT_EQ(delegate.tapped, std::vector<int>{5});
  // The tap is used up by the popup and must not also reach the scene.
  EXPECT_EQ(below_->began, 0);
}

TEST_F(Game_ScrollPopup, FastDragScrollsAndSwitchesTheItemsOffUntilTheFingerLifts) {
  TestDelegate delegate(20, 4, engine::Size(160, 200));  // 6 rows of 200 in a window of 960
  QZScrollView* view = openPopup(delegate);
  ASSERT_NE(view, nullptr);
  const float startY = view->getContentOffset().y;
  // The title row and 5 item rows make 6 * 200 = 1200, so the view starts at -240, scrolled to the
  // top.
  EXPECT_FLOAT_EQ(startY, 960 - 1200);
  const engine::Vec2 at = gapPoint(view);
  // Drops what opening wrote to the log, so that the later check for the pop layer's message
  // concerns this drag alone.
  driver().clearLog();

  driver().touchDown(at);
  driver().touchMove(at + engine::Vec2(0, 4));  // not more than 5 points since the last report
  EXPECT_FLOAT_EQ(view->getContentOffset().y, startY + 4);
  EXPECT_TRUE(allItemsEnabled(view, true));
  driver().touchMove(at + engine::Vec2(0, 8));  // 4 more: still a slow drag
  EXPECT_TRUE(allItemsEnabled(view, true));
  // The step counts, not the distance from the start: 40 - 8 = 32 is over 5, while the 8 points
  // covered before came in two steps of 4.
  driver().touchMove(at + engine::Vec2(0, 40));
  EXPECT_FLOAT_EQ(view->getContentOffset().y, startY + 40);
  EXPECT_TRUE(allItemsEnabled(view, false));
  // The view claimed the drag: neither the pop layer nor the scene below saw it.
  EXPECT_FALSE(driver().logContains("QZPopLayer::onTouchBegan"));
  EXPECT_EQ(below_->began, 0);

  // A second finger on an item during the drag presses nothing.
  engine::Node* item2 = driver().findByTag(1002);
  // The position is taken now because the item has moved with the content; the last argument makes
  // this a different finger from the dragging one.
  driver().tap(driver().worldCenter(item2), 1);
  EXPECT_TRUE(delegate.tapped.empty());

  // Only 2 points since the last report, which would count as slow at the start of a drag. Once
  // off, the items wait for the lift and not for a slower move.
  driver().touchMove(at + engine::Vec2(0, 42));  // a small step keeps them off
  EXPECT_TRUE(allItemsEnabled(view, false));
  driver().step(8);  // held still before the lift, so that nothing glides on
  EXPECT_TRUE(allItemsEnabled(view, false));
  driver().touchUp(at + engine::Vec2(0, 42));
  EXPECT_TRUE(allItemsEnabled(view, true));
  driver().stepSeconds(0.3);
  // -240 + 42 = -198 lies between -240, the top of the content, and 0, its bottom, so nothing
  // springs back.
  EXPECT_FLOAT_EQ(view->getContentOffset().y, startY + 42);  // inside the bounds: it stays

  // A real tap proves that the items work again, beyond reporting themselves enabled.
  driver().tap(item2);
  EXPECT_EQ(delegate.tapped, std::vector<int>{2});
}

TEST_F(Game_ScrollPopup, CancelledDragSwitchesTheItemsOnAtTheNextTouchEnd) {
  TestDelegate delegate(20, 4, engine::Size(160, 200));
  QZScrollView* view = openPopup(delegate);
  ASSERT_NE(view, nullptr);
  const engine::Vec2 at = gapPoint(view);
  driver().touchDown(at);
  driver().touchMove(at + engine::Vec2(0, 30));
  driver().touchCancel(at + engine::Vec2(0, 30));
  EXPECT_TRUE(allItemsEnabled(view, false));  // only touch end enables them
  // The tap lands in the gap between two items, so it is its touch end that enables them and no
  // item is pressed.
  driver().tap(at);
  EXPECT_TRUE(allItemsEnabled(view, true));
}

TEST_F(Game_ScrollPopup, AGridThatFitsLetsTouchesOnItsEmptyAreaThrough) {
  struct Case {
    int count;
    bool fits;
  };
  for (const Case& c : {Case{4, true}, Case{20, false}}) {
    SCOPED_TRACE(c.count);
    // The counter belongs to the fixture and would otherwise carry touches over from the previous
    // case.
    below_->began = 0;
    TestDelegate delegate(c.count, 4, engine::Size(160, 200));
    QZScrollView* view = bareView(delegate);
    ASSERT_NE(view, nullptr);
    // Without the opening animation the items are still at scale 0.1; full size makes them the
    // same targets as in the real popup.
    for (engine::MenuItem* item : itemsOf(view)) item->setScale(1);
    // Four items need 2 * 200 = 400 of the 960 points and fit; twenty need 1200 and scroll.
    EXPECT_EQ(view->isScrollEnabled(), !c.fits);
    const float startY = view->getContentOffset().y;
    const engine::Vec2 at = gapPoint(view);

    driver().drag(at, at + engine::Vec2(0, 60));
    // Where nothing can scroll, the drag belongs to the scene below; otherwise the view claims it
    // and moves by the full 60 points.
    EXPECT_EQ(below_->began, c.fits ? 1 : 0);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, c.fits ? startY : startY + 60);

    // Its buttons work either way.
    driver().tap(driver().findByTag(1001));
    EXPECT_EQ(delegate.tapped, std::vector<int>{1});
    // The count is unchanged since the drag, so the tap on the button did not leak through in
    // either case.
    EXPECT_EQ(below_->began, c.fits ? 1 : 0);
    view->removeFromParent();
    driver().step();
  }
}

TEST_F(Game_ScrollPopup, CancelClicksTellsTheDelegateOnceAndClosesIn03Seconds) {
  TestDelegate delegate(7, 3, engine::Size(200, 200));
  QZScrollView* view = openPopup(delegate);
  ASSERT_NE(view, nullptr);
  // Removes the showAD(false) of the opening, leaving only what closing sends.
  driver().java().clearJournal();
  engine::Node* cancel = driver().findByPicture("ui_cancel.png");
  ASSERT_NE(cancel, nullptr);

  driver().tap(cancel);
  driver().tap(cancel);  // during the closing animation
  // Two taps, one report: the second must not repeat the callback, the sound or the advert call.
  EXPECT_EQ(delegate.closed, 1);
  EXPECT_EQ(driver().effectsPlayed(), std::vector<std::string>{"sub_button.wav"});
  EXPECT_EQ(driver().java().journal(), (std::vector<std::string>{"showAD(true)"}));
  for (engine::MenuItem* item : itemsOf(view)) EXPECT_FALSE(item->isEnabled());
  // The view stays in the scene until its animation is over, although its items are already off.
  EXPECT_NE(driver().findByClass<QZScrollView>(), nullptr);

  // Slightly more than the 0.3 seconds of the closing, so the view and the layer must both be
  // gone.
  driver().stepSeconds(0.35);
  EXPECT_EQ(driver().findByClass<QZScrollView>(), nullptr);
  EXPECT_EQ(driver().findByClass<QZUI::QZPopLayer>(), nullptr);
  EXPECT_EQ(below_->began, 0);
  driver().tap(engine::Vec2(320, 480));  // the scene below is reachable again
  EXPECT_EQ(below_->began, 1);
}

TEST_F(Game_ScrollPopup, ClosingShrinksTheItemsAndFadesTheView) {
  TestDelegate delegate(7, 3, engine::Size(200, 200));
  QZScrollView* view = openPopup(delegate);
  ASSERT_NE(view, nullptr);
  // Closing takes the view out of the scene, and this reference keeps it alive for the opacity and
  // scale checks afterwards.
  engine::RefPtr<QZScrollView> keep(view);
  view->removePopScrollView();
  EXPECT_EQ(delegate.closed, 0);  // only the cancel button tells the delegate
  EXPECT_TRUE(driver().effectsPlayed().empty());
  // About half of the closing time, so the fade must be visibly under way.
  driver().stepSeconds(0.15);
  EXPECT_GT(view->getOpacity(), 0);
  EXPECT_LT(view->getOpacity(), 255);
  driver().stepSeconds(0.2);
  EXPECT_EQ(view->getOpacity(), 0);
  for (engine::MenuItem* item : itemsOf(view)) EXPECT_FLOAT_EQ(item->getScale(), 0.1f);
  EXPECT_EQ(driver().findByClass<QZUI::QZPopLayer>(), nullptr);
}

TEST_F(Game_ScrollPopup, QZMenuKeepsAHeldItemPressedWhenItLeavesTheStage) {
  struct Case {
    bool qz;
    bool stillTracking;
  };
  // The engine's own menu runs through the same steps as a contrast, which shows that the
  // difference comes from QZMenu.
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.qz ? "QZMenu" : "engine menu");
    engine::MenuItem* item = engine::MenuItemImage::create(kItemPicture, kItemPicture);
    ASSERT_NE(item, nullptr);
    engine::Menu* menu = c.qz ? QZMenu::createWithArray({item}) : engine::Menu::createWithArray({item});
    ASSERT_NE(menu, nullptr);
    // Keeps the menu, and with it the item, alive after the removal, since both are still queried.
    engine::RefPtr<engine::Menu> keep(menu);
    scene_->addChild(menu, 1);
    driver().step();
    driver().touchDown(driver().worldCenter(item));
    ASSERT_TRUE(item->isSelected());
    menu->removeFromParentAndCleanup(false);
    // The engine menu lets go of the item and the touch when it leaves; QZMenu keeps both.
    EXPECT_EQ(item->isSelected(), c.stillTracking);
    EXPECT_EQ(menu->isTrackingTouch(), c.stillTracking);
    // Ends the touch, so that the next case starts with no finger down.
    driver().touchUp(driver().worldCenter(item));
  }
}

}  // namespace
