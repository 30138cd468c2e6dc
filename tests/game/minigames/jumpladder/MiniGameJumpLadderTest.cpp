// JumpLadder played through its buttons: the fixed first stair, the bomb's 18 frames, the two-step
// jump over a bomb, the clock, the score on the top bar and the two result screens.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "game/support/RoadGameFixture.h"
#include "minigames/jumpladder/LadderProp.h"
#include "minigames/jumpladder/MiniGameJumpLadderScene.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"

namespace {

class MiniGame_JumpLadder : public RoadGameTest {
 protected:
  MiniGameJumpLadderScene* begin(bool practice, int target = 0) {
    MiniGameJumpLadderScene* game = start<MiniGameJumpLadderScene>(1, practice, target);
    EXPECT_NE(game, nullptr);
    if (game != nullptr) {
      EXPECT_TRUE(waitPlay(game));
    }
    return game;
  }
  bool waitPlay(MiniGameJumpLadderScene* game) {
    EXPECT_EQ(game->playState(), -1);
    return stepUntil([&] { return game->playState() == 0; }, 5 * 60);
  }
  // One press of a button and the frames until it lands (both buttons enabled again).
  void jump(MiniGameJumpLadderScene* game, int n) {
    engine::MenuItemImage* button = n == 1 ? game->oneStepButton() : game->twoStepButton();
    driver().tap(button);
    EXPECT_FALSE(game->oneStepButton()->isEnabled());
    EXPECT_TRUE(stepUntil([&] { return game->oneStepButton()->isEnabled(); }, 60));
  }
};

TEST_F(MiniGame_JumpLadder, TheFirstStairIsPlainFourItemsAndABomb) {
  MiniGameJumpLadderScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->steps().size(), 6u);
  EXPECT_EQ(game->steps()[0]->kind(), LadderProp::kPlain);
  EXPECT_EQ(game->steps()[0]->item(), nullptr);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_GE(game->steps()[i]->kind(), 1);
    EXPECT_LE(game->steps()[i]->kind(), 10);
  }
  EXPECT_EQ(game->steps()[5]->kind(), LadderProp::kBomb);
  EXPECT_EQ(game->steps()[1]->getPosition() - game->steps()[0]->getPosition(), engine::Vec2(124, 88));
}

// Practice: five single steps land on the bomb; the pop-up comes 18 frames after the explosion.
TEST_F(MiniGame_JumpLadder, FiveSingleStepsLandOnTheBombAndEndWithFour) {
  MiniGameJumpLadderScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  const engine::Vec2 manStart = game->man()->getPosition();
  jump(game, 1);
  EXPECT_EQ(game->man()->getPosition(), manStart + engine::Vec2(124, 88));  // the first jump moves him
  EXPECT_EQ(game->steps().size(), 6u);                                      // and adds no step
  for (int i = 0; i < 3; ++i) jump(game, 1);
  EXPECT_EQ(game->man()->getPosition(), manStart + engine::Vec2(124, 88));  // later the world scrolls
  EXPECT_EQ(game->score(), 4);
  EXPECT_FALSE(game->isBombHit());

  driver().tap(game->oneStepButton());
  ASSERT_TRUE(stepUntil([&] { return game->isBombHit(); }, 60));
  const int atBlast = game->framesPlayed();  // the landing's frame counts as the first of 18
  EXPECT_EQ(effectCount("WhackBoo_boom.mp3"), 1);
  EXPECT_EQ(effectCount("touchWrong.mp3"), 5);
  driver().tap(game->twoStepButton());  // presses after a bomb do nothing
  EXPECT_EQ(effectCount("touchWrong.mp3"), 5);
  ASSERT_TRUE(stepUntil([&] { return game->playState() == 1; }, 60));
  EXPECT_EQ(game->framesPlayed() - atBlast, MiniGameJumpLadderScene::kBombFrames - 1);
  EXPECT_EQ(game->score(), 4);
  EXPECT_EQ(driver().findAllByClass<MiniGameGameOver>().size(), 1u);

  ASSERT_TRUE(okToResult());
  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), 4);
  EXPECT_EQ(result->getCoins(), miniGameCoinsForScore(1, 4));
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("GAME_JUMPLADDER_HIGHSCORE"), 4);
}

// A challenge won: four steps, a two-step jump over the bomb, then the clock runs out.
TEST_F(MiniGame_JumpLadder, ATwoStepJumpOverTheBombIsHarmlessAndTheClockEndsTheChallenge) {
  MiniGameJumpLadderScene* game = begin(false, 6);
  ASSERT_NE(game, nullptr);
  for (int i = 0; i < 4; ++i) jump(game, 1);
  jump(game, 2);
  EXPECT_FALSE(game->isBombHit());
  EXPECT_EQ(game->score(), 6);

  driver().step(2);  // the bar draws what it was handed on its next frame
  EXPECT_EQ(game->topBar()->getScoreDigits()->getText(), "6");
  EXPECT_EQ(game->topBar()->getClockDigits()->getText(),
            std::to_string((MiniGameJumpLadderScene::kTimeLimit - game->framesPlayed() + 1) / 60));
  const int left = MiniGameJumpLadderScene::kTimeLimit - game->framesPlayed();
  ASSERT_TRUE(stepUntil([&] { return game->playState() == 1; }, left + 1));
  EXPECT_EQ(game->framesPlayed(), MiniGameJumpLadderScene::kTimeLimit);
  ASSERT_TRUE(okToResult());
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isPassed());
  EXPECT_EQ(result->getScore(), 6);
}

TEST_F(MiniGame_JumpLadder, AChallengeEndedByTheBombBelowTheTargetIsLost) {
  MiniGameJumpLadderScene* game = begin(false, 10);
  ASSERT_NE(game, nullptr);
  for (int i = 0; i < 5; ++i)
    driver().tap(game->oneStepButton()), stepUntil([&] { return game->oneStepButton()->isEnabled(); }, 60);
  ASSERT_TRUE(stepUntil([&] { return game->playState() == 1; }, 60));
  ASSERT_TRUE(okToResult());
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->isPassed());
  EXPECT_EQ(result->getScore(), 4);
}

TEST_F(MiniGame_JumpLadder, LeavingByPauseRestartAndResultLeavesNothingBehind) {
  expectCleanExits(
      1,
      [&] {
        auto* game = driver().findByClass<MiniGameJumpLadderScene>();
        ASSERT_NE(game, nullptr);
        stepUntil([&] { return game->playState() == 0; }, 300);
      },
      [&] {
        auto* game = driver().findByClass<MiniGameJumpLadderScene>();
        for (int i = 0; i < 5; ++i) {
          driver().tap(game->oneStepButton());
          stepUntil([&] { return game->oneStepButton()->isEnabled(); }, 60);
        }
        stepUntil([&] { return game->playState() == 1; }, 60);
      });
}

}  // namespace
