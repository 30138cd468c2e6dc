// Sorting played as a player would: the front item is the lowest in the frame, its box is the
// open box showing the same picture, and a swipe goes from the item toward that box's side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.h"
#include "game/support/ShellGameFixture.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"
#include "minigames/sorting/MiniGameSortingScene.h"

namespace {

using engine::Vec2;

class MiniGame_Sorting : public ShellGameFixture {
 protected:
  void SetUp() override {
    ShellGameFixture::SetUp();
    registerGame(MiniGameSortingScene::kGameId, &MiniGameSortingScene::scene);
  }
  MiniGameSortingScene* startPlay() {
    auto* game = start<MiniGameSortingScene>();
    if (game == nullptr || !waitForPlay(game)) return nullptr;
    return game;
  }
  // The items in the frame from the bottom up, by where their pictures are on screen.
  std::vector<SortActor*> columnOnScreen() {
    std::vector<SortActor*> items = driver().findAllByClass<SortActor>();
    std::sort(items.begin(), items.end(), [](SortActor* a, SortActor* b) {
      return engine::test::TestDriver::worldCenter(a->picture).y <
             engine::test::TestDriver::worldCenter(b->picture).y;
    });
    return items;
  }
  SortActor* front() {
    std::vector<SortActor*> items = columnOnScreen();
    return items.empty() ? nullptr : items.front();
  }
  // The open box whose label shows the item's picture; null when none is open.
  engine::Node* boxOf(SortActor* item) {
    for (engine::Node* box : driver().findAllByPicture("MiniGames/Sorting/xiangzi.png")) {
      if (!box->isVisible() || box->getChildren().empty()) continue;
      if (driver().pictureOf(box->getChildren().front()) == driver().pictureOf(item->picture)) return box;
    }
    return nullptr;
  }
  // Down at `from`, one move by `delta`; the finger stays down.
  void swipe(const Vec2& from, const Vec2& delta) {
    driver().touchDown(from);
    driver().touchMove(from + delta);
  }
  // Swipes the front item toward its box and lets the swipe play out.
  void sortFront() {
    SortActor* item = front();
    engine::Node* box = boxOf(item);
    ASSERT_NE(box, nullptr);
    const Vec2 from = driver().worldCenter(item->picture);
    const float toward = driver().worldCenter(box).x < from.x ? -100.f : 100.f;
    swipe(from, Vec2(toward, 0));
    driver().touchUp(from + Vec2(toward, 0));
    driver().step(MiniGameSortingScene::kSwipeFrames);
  }
  static int longestRun(const std::vector<int>& ids) {
    int longest = 0, run = 0, last = -1;
    for (int id : ids) {
      run = id == last ? run + 1 : 1;
      last = id;
      longest = std::max(longest, run);
    }
    return longest;
  }
};

TEST_F(MiniGame_Sorting, SortingTwelveOpensTheBoxesAtSixAndTwelveToThePracticeResult) {
  openPracticeRules();
  MiniGameSortingScene* game = startPlay();
  ASSERT_NE(game, nullptr);
  engine::Node* third = driver().findByTag(MiniGameSortingScene::kBoxTag + 2);
  engine::Node* fourth = driver().findByTag(MiniGameSortingScene::kBoxTag + 3);
  ASSERT_NE(third, nullptr);
  ASSERT_NE(fourth, nullptr);
  std::vector<int> made;
  for (SortActor* item : columnOnScreen()) made.push_back(item->itemId);
  for (int sorted = 1; sorted <= 14; ++sorted) {
    engine::RefPtr<SortActor> item(front());  // kept to see that it went
    sortFront();
    EXPECT_EQ(game->getScore(), sorted);
    EXPECT_EQ(item->getParent(), nullptr) << "the sorted item is gone";
    EXPECT_EQ(columnOnScreen().size(), 4u);
    EXPECT_EQ(third->isVisible(), sorted >= 6) << sorted;
    EXPECT_EQ(fourth->isVisible(), sorted >= 12) << sorted;
    EXPECT_EQ(game->getCategoryCount(), sorted >= 12 ? 4 : sorted >= 6 ? 3 : 2);
    made.push_back(columnOnScreen().back()->itemId);
  }
  EXPECT_LE(longestRun(made), 3) << "never four equal items in a row";
  ASSERT_GE(framesUntilOver(game), 0);
  ASSERT_TRUE(pressOk());
  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), 14);
  expectDoneLeavesNothing();
}

// Where a swipe starts and how far it goes across decide whether it counts; up and down never do.
TEST_F(MiniGame_Sorting, ASwipeCountsFromBelowTheLineAndBeyondATenthAcross) {
  openPracticeRules();
  MiniGameSortingScene* game = startPlay();
  ASSERT_NE(game, nullptr);
  const float w = 640, h = 960;
  struct Case {
    float startY;
    Vec2 delta;
    bool judged;
  } cases[] = {
      {0.4f * h, {100, 0}, false},         {0.4f * h - 1, {100, 0}, true},
      {0.2f * h, {0.1f * w, 0}, false},    {0.2f * h, {-0.1f * w, 0}, false},
      {0.2f * h, {0.1f * w + 1, 0}, true}, {0.2f * h, {-0.1f * w - 1, 300}, true},
      {0.2f * h, {10, -300}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from y " << c.startY << " by " << c.delta.x << ", " << c.delta.y);
    swipe(Vec2(0.5f * w, c.startY), c.delta);
    EXPECT_EQ(game->isBusy(), c.judged);
    driver().touchUp(Vec2(0.5f * w, c.startY) + c.delta);
    driver().step(MiniGameSortingScene::kSwipeFrames);
    EXPECT_FALSE(game->isBusy());
  }
}

TEST_F(MiniGame_Sorting, OneSwipePerTouchAndAWrongOneBlinksWithoutPoints) {
  openPracticeRules();
  MiniGameSortingScene* game = startPlay();
  ASSERT_NE(game, nullptr);
  SortActor* item = front();
  engine::Node* box = boxOf(item);
  ASSERT_NE(box, nullptr);
  const Vec2 from = driver().worldCenter(item->picture);
  const float away = driver().worldCenter(box).x < from.x ? 100.f : -100.f;
  engine::AudioEngine::getInstance()->clearJournal();
  swipe(from, Vec2(away, 0));
  EXPECT_TRUE(game->isBusy());
  EXPECT_EQ(driver().effectsPlayed(), std::vector<std::string>{"slWrong.mp3"});
  int hidden = 0;
  for (int frame = 0; frame < MiniGameSortingScene::kSwipeFrames; ++frame) {
    hidden += item->picture->isVisible() ? 0 : 1;
    driver().step();
  }
  EXPECT_GT(hidden, 0) << "the item blinks";
  EXPECT_FALSE(game->isBusy());
  EXPECT_TRUE(item->picture->isVisible());
  EXPECT_EQ(front(), item);
  EXPECT_EQ(game->getScore(), 0);

  // The finger is still down: moving on makes no second swipe until it lifts.
  driver().touchMove(from + Vec2(-2 * away, 0));
  EXPECT_FALSE(game->isBusy());
  driver().touchUp(from + Vec2(-2 * away, 0));
  swipe(from, Vec2(-away, 0));
  EXPECT_TRUE(game->isBusy());
  driver().touchUp(from + Vec2(-away, 0));
  driver().step(MiniGameSortingScene::kSwipeFrames);
  EXPECT_EQ(game->getScore(), 1);
}

TEST_F(MiniGame_Sorting, AChallengeRunsOutItsClockToTheChallengeResult) {
  openChallengeRules(10);
  MiniGameSortingScene* game = startPlay();
  ASSERT_NE(game, nullptr);
  sortFront();
  sortFront();
  ASSERT_GE(framesUntilOver(game), 0);
  ASSERT_TRUE(pressOk());
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), 2);
  EXPECT_EQ(result->getCoins(), miniGameCoinsForScore(MiniGameSortingScene::kGameId, 2));
}

TEST_F(MiniGame_Sorting, PauseRestartAndQuitLeaveNothingBehind) {
  expectRestartAndQuitLeaveNothing<MiniGameSortingScene>([this](MiniGameSortingScene*) { sortFront(); });
}

}  // namespace
