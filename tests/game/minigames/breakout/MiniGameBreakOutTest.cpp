// The brick breaker played by a finger: the walls per layout, the colour draw, the paddle drag and
// its clamp, the end the frame after the last ball, the rocket's launch band and the results.
#include <gtest/gtest.h>

#include <set>

#include "app/GameSizes.h"
#include "engine/services/UserDefault.h"
#include "game/support/RoadGameFixture.h"
#include "minigames/breakout/Ball.h"
#include "minigames/breakout/BreakOutLayouts.h"
#include "minigames/breakout/Brick.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/breakout/Plate.h"
#include "minigames/breakout/PropElement.h"

namespace {

// Bricks laid by each layout, indexed by game->layout(). The first test holds these numbers
// against the Brick nodes on stage, bricksLeft() and a recount through isExistBrick, so a changed
// layout needs its entry changed here too.
const int kLayoutBricks[] = {114, 114, 109};

// The two helpers that play are opposites: keepUp steers the paddle under the balls to keep a game
// going, letGo parks it to bring the game to its end. The tests combine them to reach a wanted
// score first and the end afterwards.
class MiniGame_BreakOut : public RoadGameTest {
 protected:
  MiniGameBreakOutScene* begin(bool practice, int target = 0) {
    MiniGameBreakOutScene* game = start<MiniGameBreakOutScene>(4, practice, target);
    // An ASSERT cannot stand in a function that returns a value, so a failed start is recorded
    // here and null handed back; callers must check it before use.
    EXPECT_NE(game, nullptr);
    return game;
  }
  // Keeps the paddle under the lowest ball until `done`; false after `frames`.
  template <class Done>
  bool keepUp(MiniGameBreakOutScene* game, Done done, int frames) {
    engine::Vec2 finger(320, 100);
    driver().touchDown(finger);
    for (int i = 0; i < frames && !done(); ++i) {
      // Fetched anew for each move, since the set of balls changes as they are lost. An empty list
      // has to leave the loop before front() is taken.
      const std::vector<Ball*> balls = game->liveBalls();
      if (balls.empty()) break;
      Ball* lowest = balls.front();
      for (Ball* b : balls)
        if (b->getPositionY() < lowest->getPositionY()) lowest = b;
      // The paddle follows the finger's movement, not its place, so the finger is shifted by the
      // gap between ball and paddle: with the paddle at 300, the ball at 340 and the finger at
      // 320, the finger goes to 360. The gap is measured afresh each time, so a move clamped at a
      // wall leaves no lasting error.
      finger.x += lowest->getPositionX() - game->paddle()->getPositionX();
      driver().touchMove(finger);
    }
    driver().touchUp(finger);
    // Asked again after the release, so a loop that ended for want of balls or frames still
    // reports the condition itself.
    return done();
  }
  // Drags the paddle to the far left and waits for every ball to be lost.
  bool letGo(MiniGameBreakOutScene* game) {
    driver().drag(engine::Vec2(600, 100), engine::Vec2(0, 100));
    // A cleared wall ends the wait as well as the last lost ball. The limit is 7200 frames, two
    // minutes at 60 a second.
    return stepUntil([&] { return game->ballsInPlay() == 0 || game->bricksLeft() == 0; }, 60 * 120);
  }
};

TEST_F(MiniGame_BreakOut, EachLayoutLaysItsBricksInAFreshColourDraw) {
  std::set<int> seen;
  for (int run = 0; run < 8; ++run) {
    MiniGameBreakOutScene* game = begin(true);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(static_cast<int>(driver().findAllByClass<Brick>().size()), kLayoutBricks[game->layout()]);
    EXPECT_EQ(game->bricksLeft(), kLayoutBricks[game->layout()]);
    std::set<int> slots;
    for (int i = 0; i < 5; ++i) slots.insert(game->colourSlot(i));
    // Five draws giving a set of five different values means no colour slot came up twice.
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3, 4, 5}));
    seen.insert(game->layout());
  }
  EXPECT_GT(seen.size(), 1u);
  // The last scene drew its five colours while it was built, so one more draw finds none left,
  // answers 0 and logs it.
  EXPECT_EQ(driver().findByClass<MiniGameBreakOutScene>()->confirmColorId(), 0);  // a sixth draw
  EXPECT_TRUE(driver().logContains("every colour is drawn already"));
  int count = 0;
  // The count returns to 0 in the loop's own step, after the check below has used it.
  for (int layout = 0; layout < kBrickLayoutCount; ++layout, count = 0) {
    for (int i = 0; i < brickRows[layout]; ++i)
      for (int j = 0; j < kBrickColumns; ++j)
        count += MiniGameBreakOutScene::isExistBrick(layout, i, j) ? 1 : 0;
    EXPECT_EQ(count, kLayoutBricks[layout]) << layout;
  }
  // Layout 3 lies past the three in kLayoutBricks, and the answer for it has to be a plain no.
  EXPECT_FALSE(MiniGameBreakOutScene::isExistBrick(3, 0, 0));
  EXPECT_TRUE(MiniGameBreakOutScene::isExistBrick(2, 0, 4));
  EXPECT_FALSE(MiniGameBreakOutScene::isExistBrick(2, 15, 4));  // its last row is empty
}

// With the shipped pictures the side walls stand wholly inside the window and the twelve bricks of
// a row between them.
TEST_F(MiniGame_BreakOut, TheSideWallsStandInsideTheWindowAndTheBricksBetweenThem) {
  MiniGameBreakOutScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  const float width = kMiniGameSizeDevice.width;
  // These start as the window's edges and are narrowed to the inner faces of the two standing
  // walls, which are told apart by which half their middle lies in.
  float innerLeft = 0, innerRight = width;
  const std::vector<engine::Node*> walls =
      driver().findAllByPicture(MiniGameUtil::getBreakOutPath("tiao.png"));
  ASSERT_EQ(walls.size(), 4u);  // top, floor, left, right
  for (const engine::Node* wall : walls) {
    const engine::Rect box = wall->getBoundingBox();
    EXPECT_GE(box.getMinX(), -0.5f);
    EXPECT_LE(box.getMaxX(), width + 0.5f);
    if (box.size.height <= box.size.width) continue;  // the two standing ones
    if (box.getMidX() < width / 2)
      innerLeft = box.getMaxX();
    else
      innerRight = box.getMinX();
  }
  for (const Brick* brick : driver().findAllByClass<Brick>()) {
    EXPECT_GE(brick->getBoundingBox().getMinX(), innerLeft - 0.5f);
    EXPECT_LE(brick->getBoundingBox().getMaxX(), innerRight + 0.5f);
  }
}

TEST_F(MiniGame_BreakOut, ADragMovesThePaddleByTheFingersMovementClampedAtTheWalls) {
  MiniGameBreakOutScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  Plate* paddle = game->paddle();
  const float x = paddle->getPositionX();
  driver().touchDown(engine::Vec2(100, 700));  // anywhere on the screen
  driver().touchMove(engine::Vec2(150, 650));
  EXPECT_FLOAT_EQ(paddle->getPositionX(), x + 50);
  driver().touchMove(engine::Vec2(900, 650));
  // The paddle's position is its centre, so it stops half its width short of the edge however far
  // the finger goes.
  EXPECT_FLOAT_EQ(paddle->getPositionX(), game->rightEdge() - game->paddleSize().width / 2);
  driver().touchMove(engine::Vec2(-900, 650));
  EXPECT_FLOAT_EQ(paddle->getPositionX(), game->leftEdge() + game->paddleSize().width / 2);
  driver().touchUp(engine::Vec2(-900, 650));
}

// A ball meeting the paddle's side, or sunk into it, is lost at once; one above its top bounces.
TEST_F(MiniGame_BreakOut, ABallIsBouncedOnlyAboveThePaddlesTopEdge) {
  MiniGameBreakOutScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  auto* ball = dynamic_cast<Ball*>(game->getChildByTag(MiniGameBreakOutScene::kFirstBallTag));
  ASSERT_NE(ball, nullptr);
  const engine::Vec2 paddle = game->paddle()->getPosition();
  const float top = paddle.y + game->paddleSize().height / 2;
  ball->verticalSpeed = -1;
  ball->horizontalSpeed = 0;
  ball->setPosition(engine::Vec2(paddle.x, top + 2));
  driver().step();
  EXPECT_FALSE(ball->lost);
  EXPECT_GT(ball->verticalSpeed, 0);
  // The bounce left the ball rising; without speed it stays exactly level with the top edge, which
  // already counts as lost.
  ball->verticalSpeed = 0;
  ball->setPosition(engine::Vec2(paddle.x, top));
  driver().step();
  EXPECT_TRUE(ball->lost);
  EXPECT_FALSE(ball->isVisible());
  EXPECT_EQ(game->ballsInPlay(), 0);
}

TEST_F(MiniGame_BreakOut, ATouchInTheUpperBandLaunchesTheRidingRocket) {
  MiniGameBreakOutScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  game->addRocket();  // as a caught rocket pick-up does
  auto* rocket = dynamic_cast<PropElement*>(game->getChildByTag(MiniGameBreakOutScene::kRocketTag));
  ASSERT_NE(rocket, nullptr);
  // The limit itself does not launch: with a height of 1000, a tap at 300 leaves the rocket riding
  // and one at 301 sends it off. The drag in between stays at 100, under the band, so that it only
  // moves the paddle.
  const float band = 0.3f * kMiniGameSizeDevice.height;
  driver().tap(engine::Vec2(320, band));
  EXPECT_EQ(rocket->rocketState, PropElement::kRiding);
  driver().touchDown(engine::Vec2(320, 100));
  driver().touchMove(engine::Vec2(370, 100));
  EXPECT_FLOAT_EQ(rocket->getPositionX(), game->paddle()->getPositionX());  // it rides along
  driver().touchUp(engine::Vec2(370, 100));
  driver().tap(engine::Vec2(320, band + 1));
  EXPECT_EQ(rocket->rocketState, PropElement::kFlying);
  const int before = game->score();
  ASSERT_TRUE(keepUp(
      game, [&] { return !game->isRocketOn(); }, 600));
  EXPECT_GT(game->score(), before);  // it cleared its way to the top
}

TEST_F(MiniGame_BreakOut, APracticeEndsTheFrameAfterTheLastBallIsLost) {
  MiniGameBreakOutScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(letGo(game));
  // letGo returns in the very frame the last ball goes, so state 1 can be seen here; an extra step
  // before this check would already show state 2.
  EXPECT_EQ(game->gameState(), 1);
  EXPECT_EQ(driver().findByClass<MiniGameGameOver>(), nullptr);
  EXPECT_TRUE(driver().effectsPlayed().empty());  // no sound of its own
  driver().step();
  EXPECT_EQ(game->gameState(), 2);
  EXPECT_NE(driver().findByClass<MiniGameGameOver>(), nullptr);
  // Each brick gone is one point: 114 laid and 100 left make 14.
  EXPECT_EQ(game->score(), kLayoutBricks[game->layout()] - game->bricksLeft());
  ASSERT_TRUE(okToResult());
  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), game->score());
}

TEST_F(MiniGame_BreakOut, AChallengeKeptUpToItsTargetIsWonAndOneLetGoIsLost) {
  // The first target is reached before the paddle is parked; the second is far beyond what a wall
  // of at most 114 bricks yields.
  for (int target : {15, 100000}) {
    MiniGameBreakOutScene* game = begin(false, target);
    ASSERT_NE(game, nullptr);
    if (target == 15) {
      ASSERT_TRUE(keepUp(
          game, [&] { return game->score() >= 15; }, 60 * 120));
    }
    ASSERT_TRUE(letGo(game));
    ASSERT_TRUE(okToResult());
    MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->isPassed(), target == 15) << target;
  }
}

TEST_F(MiniGame_BreakOut, LeavingByPauseRestartAndResultLeavesNothingBehind) {
  expectCleanExits(
      4, [] {},
      [&] {
        // Looked up when the callback runs, because a restart replaces the scene and a pointer
        // kept from before would dangle.
        auto* game = driver().findByClass<MiniGameBreakOutScene>();
        letGo(game);
      });
}

}  // namespace
