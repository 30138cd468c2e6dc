// The mini-game road's per-game tables and the coin rule.
#include <gtest/gtest.h>

#include "engine/testing/EngineTest.h"
#include "state/ShellGlobals.h"

namespace {

class State_MiniGameGlobals : public engine::test::EngineTest {};

TEST_F(State_MiniGameGlobals, TheCoinRuleOverScoresAndGames) {
  struct Case {
    int game, score, coins;
  };
  // Below the full score the coins are the score's share of 50, cut down to a whole number: in
  // game 1, 119 * 50 / 120 is 49.6 and gives 49. Game 7 counts only what lies above 40: 41 gives 1
  // * 50 / 16, so 3. Games 0 and 10 have no rule and give 0.
  const Case cases[] = {
      {1, 0, 0},     {1, 60, 25},   {1, 119, 49},  {1, 120, 50},   {1, 121, 50},   {1, 10000, 50},
      {2, 1100, 25}, {2, 2199, 49}, {2, 2200, 50}, {3, 29999, 49}, {3, 30000, 50}, {4, 99, 49},
      {5, 35, 25},   {5, 69, 49},   {6, 27, 25},   {6, 53, 49},    {8, 45, 25},    {8, 89, 49},
      {9, 4000, 25}, {9, 7999, 49}, {9, 8000, 50}, {9, -40, 0},  // a bomb at 0 leaves it negative
      {7, 0, 0},     {7, 40, 0},    {7, 41, 3},    {7, 48, 25},    {7, 55, 46},    {7, 56, 50},
      {7, 57, 50},   {0, 100, 0},   {10, 100, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(miniGameCoinsForScore(c.game, c.score), c.coins) << "game " << c.game << " score " << c.score;
  // Games count from 1 and the table from 0, hence the shift; one point over the full score shows
  // the cap.
  for (int game = 1; game <= kMiniGameCount; ++game) {
    const int full = static_cast<int>(MinigameFullCoinScores[game - 1]);
    EXPECT_EQ(miniGameCoinsForScore(game, full), 50) << game;
    EXPECT_EQ(miniGameCoinsForScore(game, full + 1), 50) << game;
  }
}

}  // namespace
