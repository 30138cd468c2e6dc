// The jump game played by tilt: the start tap, the launch, the tilt's speed and the wrap, the end
// of play strictly beyond one height of fall, the camera's bounds and the two result screens.
#include <gtest/gtest.h>

#include "app/GameSizes.h"
#include "engine/render/Texture2D.h"
#include "engine/services/UserDefault.h"
#include "game/support/RoadGameFixture.h"
#include "game/support/RoadGamePlayer.h"
#include "minigames/jump/GameElement.h"
#include "minigames/jump/JumpGameLayer.h"
#include "minigames/jump/JumpMatrices.h"
#include "minigames/jump/Jumper.h"
#include "minigames/jump/MiniGameJumpScene.h"
#include "minigames/shell/MiniGameTapLayer.h"

namespace {

class MiniGame_Jump : public RoadGameTest {
 protected:
  MiniGameJumpScene* begin(bool practice, int target = 0) {
    MiniGameJumpScene* game = start<MiniGameJumpScene>(3, practice, target);
    EXPECT_NE(game, nullptr);
    if (game == nullptr) return nullptr;
    EXPECT_NE(driver().findByClass<MiniGameTapLayer>(), nullptr);
    driver().stepSeconds(0.5);
    driver().tap(engine::Vec2(320, 480));
    Jumper* jumper = game->gameLayer()->jumper();
    EXPECT_TRUE(stepUntil([&] { return jumper->jumpState() == Jumper::kFlying; }, 70));
    return game;
  }
  // Plays with the tilt level until the pop-up is shown, checking the camera every frame.
  bool playToTheEnd(MiniGameJumpScene* game) {
    const float h = kMiniGameSizeDevice.height;
    return stepUntil(
        [&] {
          const engine::Vec2 at = game->gameLayer()->getPosition();
          EXPECT_EQ(at.x, 0);
          EXPECT_LE(at.y, 0);
          EXPECT_GE(at.y, h - 100 * h);
          return game->gameState() == 2;
        },
        60 * 300);
  }
};

TEST_F(MiniGame_Jump, TheTablesHoldTheirPatterns) {
  struct Case {
    int pattern, rows, columns, platforms;
  } cases[] = {{0, 14, 8, 57}, {1, 20, 4, 80},  {2, 5, 10, 30},  {3, 3, 3, 5},   {6, 7, 7, 25},
               {12, 1, 1, 1},  {17, 13, 3, 13}, {19, 24, 3, 24}, {20, 24, 3, 24}};
  for (const Case& c : cases) {
    EXPECT_EQ(matrixWidth[c.pattern], c.rows) << c.pattern;
    EXPECT_EQ(matrixHeight[c.pattern], c.columns) << c.pattern;
    int count = 0;
    for (int i = 0; i < c.rows; ++i)
      for (int j = 0; j < c.columns; ++j) count += JumpGameLayer::getMatrixInfo(c.pattern, i, j);
    EXPECT_EQ(count, c.platforms) << c.pattern;
  }
  EXPECT_EQ(JumpGameLayer::getMatrixInfo(0, 7, 7), 1);  // row 7 of pattern 0: .......X
  EXPECT_EQ(JumpGameLayer::getMatrixInfo(0, 7, 0), 0);
  EXPECT_EQ(JumpGameLayer::getMatrixInfo(25, 0, 0), 1);  // outside 0..20 reads pattern 9: X..
  EXPECT_EQ(JumpGameLayer::getMatrixInfo(25, 0, 1), 0);
  EXPECT_FLOAT_EQ(matrixDisOffX[8], -0.5f);
  EXPECT_EQ(matrixRandomMax[17], 0);
}

// With the shipped pictures every pattern, whatever its random start, lays each platform wholly
// inside the window's width, where the jumper (x from 0 to the width) can meet it.
TEST_F(MiniGame_Jump, EveryPatternLaysItsPlatformsInsideTheWindow) {
  MiniGameJumpScene* game = start<MiniGameJumpScene>(3, true);
  ASSERT_NE(game, nullptr);
  JumpGameLayer* world = game->gameLayer();
  const float width = kMiniGameSizeDevice.width;
  for (int pattern = 0; pattern < kJumpPatternCount; ++pattern) {
    for (int draw = 0; draw < 20; ++draw) world->InitOneMatrix(pattern);
    int outside = 0;
    for (GameElement* e : driver().findAllByClass<GameElement>()) {
      if (e->kind() != GameElement::kPlatform) continue;
      const float half = e->picture()->getContentSize().width / 2;
      if (e->getPositionX() - half < 0 || e->getPositionX() + half > width) ++outside;
      e->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(outside, 0) << "pattern " << pattern;
  }
}

// The height bands: strictly below 3840 and 8640.
TEST_F(MiniGame_Jump, TheRefillsPatternFollowsTheHeightBands) {
  for (int i = 0; i < 200; ++i) {
    EXPECT_LE(JumpGameLayer::patternForRefill(3839), 5);
    const int second = JumpGameLayer::patternForRefill(3840);
    EXPECT_TRUE(second >= 0 && second <= 11) << second;
    const int third = JumpGameLayer::patternForRefill(8640);
    EXPECT_TRUE(third >= 6 && third <= 20) << third;
  }
}

TEST_F(MiniGame_Jump, TheTiltMovesFifteenAFrameAndXWrapsAtTheEdges) {
  MiniGameJumpScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  Jumper* jumper = game->gameLayer()->jumper();
  const float w = kMiniGameSizeDevice.width;
  for (double tilt : {1.0, -1.0, 0.6}) {
    driver().accelerate(tilt, 0, 0);
    jumper->setPositionX(w / 2);
    const float before = jumper->getPositionX();
    driver().step();
    EXPECT_FLOAT_EQ(jumper->getPositionX() - before, tilt > 0 ? 15 : -15) << tilt;
  }
  driver().accelerate(1.0, 0, 0);
  jumper->setPositionX(w - 5);
  driver().step();
  EXPECT_EQ(jumper->getPositionX(), 0);
  driver().accelerate(-1.0, 0, 0);
  jumper->setPositionX(5);
  driver().step();
  EXPECT_EQ(jumper->getPositionX(), w);
  EXPECT_TRUE(driver().logContains("acc: x = -1.000000"));
}

TEST_F(MiniGame_Jump, AFallOfExactlyOneHeightGoesOnAndALittleMoreEndsPlay) {
  MiniGameJumpScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  Jumper* jumper = game->gameLayer()->jumper();
  ASSERT_TRUE(stepUntil([&] { return jumper->fallStartY() != 0; }, 200));
  const float top = jumper->fallStartY();
  const float h = kMiniGameSizeDevice.height;
  jumper->setPositionY(top - h);
  jumper->comfirmGameOver();
  EXPECT_EQ(game->gameState(), 0);
  jumper->setPositionY(top - h - 0.5f);
  jumper->comfirmGameOver();
  EXPECT_EQ(game->gameState(), 1);
  driver().step();
  EXPECT_EQ(game->gameState(), 2);
  EXPECT_NE(driver().findByClass<MiniGameGameOver>(), nullptr);
}

// Practice to its end with a level phone: the score is the highest point reached.
TEST_F(MiniGame_Jump, APracticeRunEndsWithTheHighestPointReached) {
  MiniGameJumpScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  EXPECT_GE(effectCount("WhackBoo_normal.mp3"), 1);  // the bounce and the launch
  // The sky repeats upward over a hundred heights, one picture wide: linear filters, clamp
  // across, repeat along the height.
  ASSERT_NE(game->skyStrip(), nullptr);
  const engine::Texture2D* sky = game->skyStrip()->getTexture();
  EXPECT_EQ(sky->getFilter(), engine::TextureFilter::Linear);
  EXPECT_EQ(sky->getWrapS(), engine::TextureWrap::Clamp);
  EXPECT_EQ(sky->getWrapT(), engine::TextureWrap::Repeat);
  EXPECT_FLOAT_EQ(game->skyStrip()->getContentSize().height, 100 * kMiniGameSizeDevice.height);
  Jumper* jumper = game->gameLayer()->jumper();
  float highest = 0;
  ASSERT_TRUE(stepUntil(
      [&] {
        highest = std::max(highest, jumper->getPositionY());
        return game->gameState() == 2;
      },
      60 * 300));
  EXPECT_EQ(game->score(), static_cast<int>(highest));
  EXPECT_GE(game->score(), 1278);  // the launch alone climbs that far
  ASSERT_TRUE(okToResult());
  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), game->score());
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("GAME_FIVE_HIGHSCORE"), game->score());
}

TEST_F(MiniGame_Jump, AChallengeIsWonAtItsTargetAndLostBelowIt) {
  for (int target : {1000, 1000000}) {
    MiniGameJumpScene* game = begin(false, target);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(playToTheEnd(game));
    ASSERT_TRUE(okToResult());
    MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->isPassed(), target == 1000) << target;
  }
}

TEST_F(MiniGame_Jump, LeavingByPauseRestartAndResultLeavesNothingBehind) {
  expectCleanExits(
      3,
      [&] {
        driver().stepSeconds(0.5);
        driver().tap(engine::Vec2(320, 480));
      },
      [&] {
        auto* game = driver().findByClass<MiniGameJumpScene>();
        stepUntil([&] { return game->gameState() == 2; }, 60 * 300);
      });
}

}  // namespace

namespace {

// The first client's stop 2 asks for 3000: a player steering toward the platforms reaches it.
TEST_F(MiniGame_Jump, ASteeredClimbReachesTheFirstClientsTarget) {
  ASSERT_NE(start<MiniGameJumpScene>(3, false, 3000), nullptr);
  RoadGamePlayer player(driver());
  ASSERT_TRUE(player.playJump(3000));
  ASSERT_TRUE(okToResult());
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isPassed()) << result->getScore();
}

}  // namespace
