// FindDiff played as a player would: the odd cell is the one picture of the grid that differs
// from the others, tapped at its centre on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "game/support/ShellGameFixture.h"
#include "minigames/finddiff/MiniGameFindDiffScene.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"

namespace {

class MiniGame_FindDiff : public ShellGameFixture {
 protected:
  void SetUp() override {
    ShellGameFixture::SetUp();
    registerGame(MiniGameFindDiffScene::kGameId, &MiniGameFindDiffScene::scene);
  }

  MiniGameFindDiffScene* startPlay() {
    auto* game = start<MiniGameFindDiffScene>();
    if (game == nullptr || !waitForPlay(game)) return nullptr;
    return game;
  }
  // The visible cells of the grid on screen.
  std::vector<Picture*> cells() {
    std::vector<Picture*> out;
    for (Picture* cell : driver().findAllByClass<Picture>())
      if (cell->isVisible()) out.push_back(cell);
    return out;
  }
  // The cell whose picture no other cell shows.
  Picture* oddCell() {
    std::map<std::string, int> seen;
    const std::vector<Picture*> grid = cells();
    for (Picture* cell : grid) ++seen[driver().pictureOf(cell->picture)];
    for (Picture* cell : grid)
      if (seen[driver().pictureOf(cell->picture)] == 1) return cell;
    return nullptr;
  }
  Picture* commonCell() {
    Picture* odd = oddCell();
    for (Picture* cell : cells())
      if (cell != odd) return cell;
    return nullptr;
  }
  // Taps the cell at its centre and waits out the change to the next grid.
  void tapAndWait(Picture* cell) {
    driver().tap(driver().worldCenter(cell->picture));
    driver().step(MiniGameFindDiffScene::kChangeFrames);
  }
};

TEST_F(MiniGame_FindDiff, FindsGrowTheGridAndScoreTwoToThePracticeResult) {
  openPracticeRules();
  MiniGameFindDiffScene* game = startPlay();
  ASSERT_NE(game, nullptr);

  // The grid size after each find, as it shows in the grid built after it.
  const std::map<int, std::pair<int, int>> grows = {
      {3, {2, 3}}, {6, {3, 3}}, {9, {3, 4}}, {12, {4, 4}}, {14, {4, 4}}};
  int lastPair = game->lastPair();
  for (int find = 1; find <= 14; ++find) {
    Picture* odd = oddCell();
    ASSERT_NE(odd, nullptr) << "find " << find;
    // Column-major: the odd cell's place in the list is its column x rows + its row.
    EXPECT_EQ(game->pictures().indexOf(odd), game->oddIndex());
    const long index = game->pictures().indexOf(odd);
    const float left = driver().worldCenter(game->pictures().at(0)->picture).x;
    const float bottom = driver().worldCenter(game->pictures().at(0)->picture).y;
    const engine::Vec2 at = driver().worldCenter(odd->picture);
    const int column = index / game->rows();
    const int row = index % game->rows();
    EXPECT_EQ(column > 0, at.x > left + 1);
    EXPECT_EQ(row > 0, at.y > bottom + 1);

    driver().tap(at);
    EXPECT_EQ(game->score(), 2 * find);
    EXPECT_TRUE(game->changing());
    // Taps during the change are taken and change nothing.
    driver().step(MiniGameFindDiffScene::kChangeFrames - 3);
    driver().tap(at);
    EXPECT_EQ(game->score(), 2 * find);
    EXPECT_TRUE(game->changing());
    driver().step();
    EXPECT_FALSE(game->changing());
    EXPECT_NE(game->lastPair(), lastPair) << "two grids in a row never share a pair";
    lastPair = game->lastPair();
    std::pair<int, int> size = {2, 2};
    for (const auto& [reached, grid] : grows)
      if (find >= reached) size = grid;
    EXPECT_EQ(game->rows(), size.first) << "find " << find;
    EXPECT_EQ(game->columns(), size.second) << "find " << find;
    EXPECT_EQ(static_cast<int>(cells().size()), size.first * size.second);
    // The odd picture of pair p is a(3p + 3).
    EXPECT_EQ(driver().pictureOf(oddCell()->picture),
              "MiniGames/FindDifferences/a" + std::to_string(3 * game->lastPair() + 3) + ".png");
  }

  // A wrong tap ends the grid too, without points and without growing it.
  tapAndWait(commonCell());
  EXPECT_EQ(game->score(), 28);
  EXPECT_EQ(game->finds(), 14);

  ASSERT_GE(framesUntilOver(game), 0);
  ASSERT_TRUE(pressOk());
  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), 28);
  EXPECT_EQ(result->getCoins(), miniGameCoinsForScore(6, 28));
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("GAME_ONE_HIGHSCORE"), 28);
  expectDoneLeavesNothing();
}

TEST_F(MiniGame_FindDiff, WithoutTapsTheClockBeepsElevenTimesAndEndsOnFrame2700) {
  openChallengeRules(10);
  MiniGameFindDiffScene* game = start<MiniGameFindDiffScene>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(waitForPlay(game));
  engine::AudioEngine::getInstance()->clearJournal();
  driver().step(2699 - game->framesPlayed());
  EXPECT_EQ(game->framesPlayed(), 2699);
  EXPECT_EQ(game->playState(), 0);
  EXPECT_EQ(driver().findByClass<MiniGameGameOver>(), nullptr);
  driver().step();
  EXPECT_EQ(game->framesPlayed(), 2700);
  EXPECT_EQ(game->playState(), 1);
  EXPECT_NE(driver().findByClass<MiniGameGameOver>(), nullptr);
  driver().step(60);
  const std::vector<std::string> played = driver().effectsPlayed();
  EXPECT_EQ(std::count(played.begin(), played.end(), "counter.mp3"), 11);
  EXPECT_EQ(game->framesPlayed(), 2700);

  ASSERT_TRUE(pressOk());
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), 0);
}

TEST_F(MiniGame_FindDiff, ATapOnAGapKeepsTheGridAndAWrongTapScoresNothing) {
  openPracticeRules();
  MiniGameFindDiffScene* game = start<MiniGameFindDiffScene>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(waitForPlay(game));
  const std::vector<Picture*> grid = cells();
  ASSERT_EQ(grid.size(), 4u);
  const engine::Vec2 a = driver().worldCenter(game->pictures().at(0)->picture);
  const engine::Vec2 b = driver().worldCenter(game->pictures().at(3)->picture);
  driver().tap((a + b) * 0.5f);  // the gap between the four cells
  EXPECT_FALSE(game->changing());
  EXPECT_FALSE(game->marker()->isVisible());
  tapAndWait(commonCell());
  EXPECT_EQ(game->score(), 0);
  EXPECT_EQ(game->finds(), 0);
  EXPECT_EQ(cells().size(), 4u);
  EXPECT_NE(cells(), grid);
}

TEST_F(MiniGame_FindDiff, PauseRestartAndQuitLeaveNothingBehind) {
  expectRestartAndQuitLeaveNothing<MiniGameFindDiffScene>(
      [this](MiniGameFindDiffScene*) { tapAndWait(oddCell()); });
}

}  // namespace
