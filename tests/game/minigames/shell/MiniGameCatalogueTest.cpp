// The practice catalogue: the grid's layout and drag rule, the way in from a base scene's gift
// button, the cells, close, the coin count-up and the scene's clean exit.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/base/QZIAPScene.h"
#include "engine/base/Counters.h"
#include "engine/scene/Sprite.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/minigames/shell/ShellFixture.h"
#include "minigames/shell/MiniGameScrollView.h"
#include "minigames/shell/MiniGameScrollViewDelegate.h"
#include "minigames/shell/MiniGameUtil.h"
#include "root/GameApplication.h"
#include "state/MiniGamePropInfo.h"
#include "state/MiniGameSharedService.h"

namespace {

using engine::Vec2;

// A base scene of the main game, counting its entries.
class GiftScene : public QZIAPScene {
 public:
  static GiftScene* create() {
    return engine::createAutoreleased<GiftScene>([](GiftScene* s) { return s->init(); });
  }
  void onEnter() override {
    QZIAPScene::onEnter();
    ++entries;
  }
  int entries = 0;
};

// Cells of plain pictures, `count` of them, `perRow` a row, the catalogue's pitch.
class GridCells : public MiniGameScrollViewDelegate {
 public:
  GridCells(int count, int perRow) : count_(count), perRow_(perRow) {}
  int numberOfCellInScrollView(MiniGameScrollView*) override { return count_; }
  int numberOfCellInARow(MiniGameScrollView*) override { return perRow_; }
  engine::Size sizeOfCellInScrollView(MiniGameScrollView*) override { return engine::Size(152, 152); }
  engine::MenuItemImage* itemInScrollViewAtIndex(MiniGameScrollView*, int index) override {
    engine::MenuItemImage* cell = MiniGameUtil::button("gbar1.png", "gbar2.png", nullptr, nullptr);
    cell->setTag(index);
    return cell;
  }

 private:
  int count_;
  int perRow_;
};

class MiniGame_Catalogue : public MiniGame_Shell {
 protected:
  // The catalogue pushed over a plain scene, its grid open.
  MiniGameMainPage* openCatalogue(bool keepProp = false) {
    driver().runScene(engine::Scene::create());
    director()->pushScene(MiniGameMainPage::scene(4, keepProp));
    driver().step(2);
    grid_ = grid();
    return driver().findByClass<MiniGameMainPage>();
  }
  MiniGameScrollView* grid() { return driver().findByClass<MiniGameScrollView>(); }
  // A cell of the grid last opened, also while a screen covers it.
  engine::MenuItem* cell(int gameId) {
    MiniGameScrollView* view = grid_;
    if (view == nullptr || view->getCellMenu() == nullptr) return nullptr;
    return dynamic_cast<engine::MenuItem*>(view->getCellMenu()->getChildByTag(gameId));
  }
  int buttonSounds() {
    const std::vector<std::string> played = driver().effectsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), "button.wav"));
  }
  bool rulesUp() { return driver().findByClass<MiniGameReminder>() != nullptr; }

  MiniGameScrollView* grid_ = nullptr;  // the catalogue's, on its scene
};

TEST_F(MiniGame_Catalogue, TheGridLaysItsCellsOutInRowsFromTheTop) {
  struct Case {
    int count, perRow;
    int rows;
    bool scrolls;
  };
  const Case cases[] = {
      {9, 2, 5, true},   // the catalogue's own: the last row holds one cell, on the left
      {4, 2, 2, false},  // a full last row; content 3 x 304 fits in 960
      {0, 2, 0, false},  // no cell: one cell high, nothing to scroll
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " cells");
    driver().runScene(engine::Scene::create());
    GridCells cells(c.count, c.perRow);
    engine::Layer* layer = MiniGameScrollView::showPopupScrollViewWithDelegate(&cells);
    ASSERT_NE(layer, nullptr);
    MiniGameScrollView* view = grid();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->getCellSize().width, 304);
    EXPECT_FLOAT_EQ(view->getCellSize().height, 304);
    EXPECT_FLOAT_EQ(view->getContentSize().height, (c.rows + 1) * 304.0f);
    EXPECT_EQ(view->isScrollingOn(), c.scrolls);
    // The top of the content meets the top of the view.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 960 - (c.rows + 1) * 304.0f);
    ASSERT_NE(view->getCellMenu(), nullptr);
    ASSERT_EQ(view->getCellMenu()->getChildrenCount(), static_cast<size_t>(c.count));
    for (int index = 0; index < c.count; ++index) {
      auto* item = view->getCellMenu()->getChildByTag(index);
      ASSERT_NE(item, nullptr);
      EXPECT_FLOAT_EQ(item->getPositionX(), index % c.perRow == 0 ? 164.8f : 468.8f) << index;
      EXPECT_FLOAT_EQ(item->getPositionY(), (c.rows - index / c.perRow) * 304.0f + 192) << index;
    }
    if (!c.scrolls) {
      // Touches are refused, so a drag leaves the content where it is.
      const float before = view->getContentOffset().y;
      driver().drag(Vec2(320, 300), Vec2(320, 500));
      EXPECT_FLOAT_EQ(view->getContentOffset().y, before);
    }
  }
}

TEST_F(MiniGame_Catalogue, AShortSlideFiresItsCellALongerOneDragsTheGridOnly) {
  struct Case {
    float slide;
    bool fires;
  };
  const Case cases[] = {{4, true}, {MiniGameScrollView::kDragSlop, true}, {6, false}};
  openCatalogue();
  for (const Case& c : cases) {
    SCOPED_TRACE("slide " + std::to_string(c.slide));
    engine::MenuItem* first = cell(1);
    ASSERT_NE(first, nullptr);
    const float offset = grid_->getContentOffset().y;
    const Vec2 at = engine::test::TestDriver::worldCenter(first);
    driver().touchDown(at);
    driver().touchMove(Vec2(at.x, at.y + c.slide));
    EXPECT_FLOAT_EQ(grid_->getContentOffset().y, offset + c.slide);
    for (int g = 1; g <= kMiniGameCount; ++g) EXPECT_EQ(cell(g)->isEnabled(), c.fires) << "cell " << g;
    driver().touchUp(Vec2(at.x, at.y + c.slide));
    driver().step();
    for (int g = 1; g <= kMiniGameCount; ++g) EXPECT_TRUE(cell(g)->isEnabled()) << "cell " << g;
    EXPECT_EQ(rulesUp(), c.fires);
    if (rulesUp()) {
      director()->popScene();
      driver().step();
    }
    driver().stepSeconds(0.3);  // the content settles back
  }
}

// A flick of the finger carries the grid on after the lift: it glides with the cells on (the drag
// rule only holds while the finger is down), rests within its bounds, and a tap then opens a cell
// of the last row.
TEST_F(MiniGame_Catalogue, AFlickGlidesTheGridOnWithTheCellsOnAndATapStillOpensACell) {
  openCatalogue();
  ASSERT_NE(grid_, nullptr);
  const float top = grid_->getContentOffset().y;  // the first row at the top of the view
  EXPECT_FLOAT_EQ(top, 960 - grid_->getContentSize().height);
  // 240 points in six frames (2400 points a second) upwards, lifted while moving.
  const Vec2 from(320, 300);
  driver().touchDown(from);
  for (int i = 1; i <= 6; ++i) {
    driver().touchMove(from + Vec2(0, 40.f * i));
    EXPECT_FALSE(cell(1)->isEnabled());  // dragging more than kDragSlop: the cells are off
  }
  driver().touchUp(from + Vec2(0, 240));
  const float released = grid_->getContentOffset().y;
  EXPECT_FLOAT_EQ(released, top + 240);
  ASSERT_TRUE(grid_->isDecelerating());
  for (int g = 1; g <= kMiniGameCount; ++g) EXPECT_TRUE(cell(g)->isEnabled()) << "cell " << g;
  driver().step(5);
  EXPECT_GT(grid_->getContentOffset().y, released);  // on its own
  for (int g = 1; g <= kMiniGameCount; ++g) EXPECT_TRUE(cell(g)->isEnabled()) << "cell " << g;
  driver().stepSeconds(3);
  EXPECT_FALSE(grid_->isDecelerating());
  const float rest = grid_->getContentOffset().y;
  EXPECT_GT(rest - released, 240);  // further than the finger went
  EXPECT_GE(rest, grid_->getMinContainerOffset().y);
  EXPECT_LE(rest, grid_->getMaxContainerOffset().y);
  EXPECT_FALSE(rulesUp());

  // The lowest cell is on screen now; a tap opens its rules.
  engine::MenuItem* last = cell(kMiniGameCount);
  ASSERT_NE(last, nullptr);
  const Vec2 at = engine::test::TestDriver::worldCenter(last);
  ASSERT_GT(at.y, 40);
  driver().tap(at);
  driver().step();
  EXPECT_TRUE(rulesUp());
}

TEST_F(MiniGame_Catalogue, ACancelledDragSwitchesTheCellsBackOn) {
  openCatalogue();
  const Vec2 at = engine::test::TestDriver::worldCenter(cell(1));
  driver().touchDown(at);
  driver().touchMove(Vec2(at.x, at.y + 40));
  ASSERT_FALSE(cell(1)->isEnabled());
  driver().touchCancel(Vec2(at.x, at.y + 40));
  driver().step();
  EXPECT_TRUE(cell(1)->isEnabled());
  EXPECT_TRUE(grid_->getCellMenu()->isEnabled());
  EXPECT_FALSE(rulesUp());
}

TEST_F(MiniGame_Catalogue, FromTheGiftButtonEveryCellPushesItsRulesAndBackReturnsToTheScene) {
  GameApplication::installRoutes();
  GiftScene* base = GiftScene::create();
  ASSERT_NE(base, nullptr);
  engine::Scene* baseScene = engine::Scene::create();
  baseScene->addChild(base);
  driver().runScene(baseScene);
  engine::MenuItemImage* gift = base->addMiniGameButton(base);
  ASSERT_NE(gift, nullptr);
  driver().stepSeconds(0.5);
  const int entries = base->entries;
  MiniGameSharedService::getGameInstance()->setPropInfoNode(MiniGamePropInfo::create());
  isMiniGamePractice = false;

  driver().tap(gift);
  driver().step(2);
  MiniGameMainPage* page = driver().findByClass<MiniGameMainPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(isMiniGamePractice);
  EXPECT_EQ(MiniGameSharedService::getGameInstance()->getPropInfoNode(), nullptr);  // the gift clears it
  engine::Scene* catalogue = director()->getRunningScene();
  grid_ = grid();
  ASSERT_NE(grid_, nullptr);
  EXPECT_EQ(grid()->getParent()->getParent(), catalogue);

  for (int g = 1; g <= kMiniGameCount; ++g) {
    SCOPED_TRACE("game " + std::to_string(g));
    engine::MenuItem* item = cell(g);
    ASSERT_NE(item, nullptr);
    if (engine::test::TestDriver::worldCenter(item).y < 40) {
      // The lower rows are below the window: drag the grid up to its bottom first.
      driver().drag(Vec2(600, 200), Vec2(600, 1100));
      driver().stepSeconds(0.3);
    }
    const int sounds = buttonSounds();
    globle_GameId = -1;
    getCoin = 7;  // a cell clears what was left to count
    driver().tap(item);
    driver().step();
    EXPECT_EQ(globle_GameId, g);
    EXPECT_TRUE(isMiniGamePractice);
    EXPECT_EQ(targetScore, target[g - 1]);
    EXPECT_EQ(getCoin, 0);
    EXPECT_EQ(buttonSounds(), sounds + 1);
    ASSERT_TRUE(rulesUp());
    EXPECT_EQ(driver().findByClass<MiniGameReminder>()->getGameId(), g);
    director()->popScene();
    driver().step();
    ASSERT_EQ(director()->getRunningScene(), catalogue);
  }

  const int sounds = buttonSounds();
  ASSERT_TRUE(player().press("guanbi1.png"));
  ASSERT_TRUE(player().press("guanbi1.png"));  // switched off: the second press does nothing
  EXPECT_EQ(buttonSounds(), sounds + 1);
  driver().stepSeconds(0.5);
  EXPECT_EQ(director()->getRunningScene(), catalogue);  // back waits 0.6 s
  driver().stepSeconds(0.2);
  EXPECT_EQ(director()->getRunningScene(), baseScene);
  EXPECT_EQ(director()->getSceneStackDepth(), 1u);
  EXPECT_EQ(base->entries, entries + 1);
}

TEST_F(MiniGame_Catalogue, ACellTappedAfterCloseDoesNotPushUnderThePendingPop) {
  openCatalogue();
  ASSERT_TRUE(player().press("guanbi1.png"));
  driver().tap(cell(1));
  driver().stepSeconds(0.8);
  EXPECT_FALSE(rulesUp());
  EXPECT_EQ(director()->getSceneStackDepth(), 1u);
  EXPECT_EQ(driver().findByClass<MiniGameMainPage>(), nullptr);
}

TEST_F(MiniGame_Catalogue, TheBackKeyAsksForTheExitAndLeavesTheCatalogueUp) {
  openCatalogue();
  driver().java().clearJournal();
  driver().key(engine::KeyCode::Back);
  driver().stepSeconds(1);
  EXPECT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  EXPECT_EQ(driver().java().callCount("showExitConfirmDlg"), 1);
}

TEST_F(MiniGame_Catalogue, TheSceneKeepsOrClearsThePrizeRecord) {
  MiniGameSharedService* service = MiniGameSharedService::getGameInstance();
  MiniGamePropInfo* prize = MiniGamePropInfo::create();
  service->setPropInfoNode(prize);
  ASSERT_NE(MiniGameMainPage::scene(4, true), nullptr);
  EXPECT_EQ(service->getPropInfoNode(), prize);
  ASSERT_NE(MiniGameMainPage::scene(4, false), nullptr);  // built, never shown
  EXPECT_EQ(service->getPropInfoNode(), nullptr);
}

TEST_F(MiniGame_Catalogue, CoinsLeftToCountFlyFromTheLastGameAndCountUpToTheBalance) {
  driver().store()->setIntegerForKey("My_Coins", 500);
  getCoin = 125;
  globle_GameId = 3;
  MiniGameMainPage* page = openCatalogue();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isSettled());
  EXPECT_EQ(page->getShownCoins(), 375);
  auto framesUntil = [&](const std::function<bool()>& done) {
    int frames = 0;
    while (!done() && frames < 600) {
      driver().step();
      ++frames;
    }
    return frames;
  };
  // 0.3 s after the grid opened the coin flies; the first step, 0.6 s after that, adds 6.
  EXPECT_NEAR(framesUntil([&] { return driver().findByClass<engine::ParticleSystem>() != nullptr; }), 18, 2);
  EXPECT_NEAR(framesUntil([&] { return page->getShownCoins() != 375; }), 36, 2);
  EXPECT_EQ(page->getShownCoins(), 381);
  EXPECT_NEAR(framesUntil([&] { return page->getShownCoins() != 381; }), 3, 1);
  EXPECT_EQ(page->getShownCoins(), 387);
  driver().tap(cell(1));  // inert while counting
  driver().step();
  EXPECT_FALSE(rulesUp());
  ASSERT_TRUE(player().press("guanbi1.png"));
  driver().stepSeconds(0.7);
  EXPECT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  ASSERT_TRUE(driver().stepUntil([&] { return page->isSettled(); }, 5));
  EXPECT_EQ(page->getShownCoins(), 500);
  EXPECT_EQ(getCoin, 0);
  driver().tap(cell(1));
  driver().step();
  EXPECT_TRUE(rulesUp());
}

TEST_F(MiniGame_Catalogue, CoinsWithNoGameToFlyFromAreCountedAsDone) {
  getCoin = 40;
  globle_GameId = -1;
  MiniGameMainPage* page = openCatalogue();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isSettled());
  EXPECT_EQ(getCoin, 0);
  EXPECT_TRUE(driver().logContains("counted as done"));
}

TEST_F(MiniGame_Catalogue, CountStepsGrowByOneEveryTwentyCoins) {
  const std::pair<int, int> cases[] = {{1, 1},   {30, 1},  {31, 2},  {50, 2},   {51, 3},   {125, 6},
                                       {170, 8}, {171, 9}, {190, 9}, {191, 10}, {1000, 10}};
  for (const auto& [coins, step] : cases) EXPECT_EQ(MiniGameMainPage::countStepFor(coins), step) << coins;
}

TEST_F(MiniGame_Catalogue, PushedAndPoppedTenTimesItLeavesNothingBehind) {
  driver().runScene(engine::Scene::create());
  driver().step(2);
  const engine::Counters before = engine::counters();
  for (int round = 0; round < 10; ++round) {
    director()->pushScene(MiniGameMainPage::scene(4, false));
    driver().step(2);
    ASSERT_NE(grid(), nullptr) << round;
    ASSERT_TRUE(player().press("guanbi1.png")) << round;
    driver().stepSeconds(0.7);
    ASSERT_EQ(director()->getSceneStackDepth(), 1u) << round;
  }
  driver().step(2);
  EXPECT_EQ(engine::counters().liveNodes, before.liveNodes);
  EXPECT_EQ(engine::counters().liveListeners, before.liveListeners);
}

}  // namespace
