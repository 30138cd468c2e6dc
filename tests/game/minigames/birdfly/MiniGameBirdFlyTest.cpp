// BirdFly played with one finger: the climb while held, the ceiling, a storm cloud, the clock that
// only stops the climb, the end on landing, the low balloons and the two result screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameSizes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "game/support/RoadGameFixture.h"
#include "minigames/birdfly/Bird.h"
#include "minigames/birdfly/BirdFlyElement.h"
#include "minigames/birdfly/BirdFlyGameLayer.h"
#include "minigames/birdfly/MiniGameBirdFlyScene.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"

namespace {

const engine::Vec2 kFinger(320, 300);  // clear of the top bar's pause button

class MiniGame_BirdFly : public RoadGameTest {
 protected:
  MiniGameBirdFlyScene* begin(bool practice, int target = 0) {
    MiniGameBirdFlyScene* game = start<MiniGameBirdFlyScene>(2, practice, target);
    EXPECT_NE(game, nullptr);
    if (game == nullptr) return nullptr;
    EXPECT_EQ(game->playState(), -1);
    driver().stepSeconds(0.5);
    tapToStart();
    EXPECT_EQ(game->playState(), 0);
    return game;
  }
  void tapToStart() { driver().tap(kFinger); }
  // Holds the bird around mid-height until `done`; false after `frames`.
  template <class Done>
  bool hover(MiniGameBirdFlyScene* game, Done done, int frames) {
    Bird* bird = game->world()->bird();
    const float h = kMiniGameSizeDevice.height;
    bool down = false;
    for (int i = 0; i < frames && !done(); ++i) {
      if (!down && bird->getPositionY() < 0.45f * h) {
        driver().touchDown(kFinger);
        down = true;
      } else if (down && bird->getPositionY() > 0.55f * h) {
        driver().touchUp(kFinger);
        down = false;
      } else {
        driver().step();
      }
    }
    if (down) driver().touchUp(kFinger);
    return done();
  }
};

TEST_F(MiniGame_BirdFly, HoldingClimbsFiveAFrameAndTheCeilingClearsTheHold) {
  MiniGameBirdFlyScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  // The ground strip: linear filters, repeat along the world, clamp up and down.
  ASSERT_NE(game->world()->foreground(), nullptr);
  const engine::Texture2D* ground = game->world()->foreground()->getTexture();
  EXPECT_EQ(ground->getFilter(), engine::TextureFilter::Linear);
  EXPECT_EQ(ground->getWrapS(), engine::TextureWrap::Repeat);
  EXPECT_EQ(ground->getWrapT(), engine::TextureWrap::Clamp);
  Bird* bird = game->world()->bird();
  driver().touchDown(kFinger);
  EXPECT_TRUE(game->world()->isHold());
  driver().step(3);
  const float before = bird->getPositionY();
  driver().step();
  EXPECT_FLOAT_EQ(bird->getPositionY() - before, 5);
  ASSERT_TRUE(stepUntil([&] { return !game->world()->isHold(); }, 200));  // the finger is still down
  const float h = bird->body()->getContentSize().height;
  EXPECT_GT(bird->getPositionY(), kMiniGameSizeDevice.height - 200 - h / 2);
  driver().step(10);
  EXPECT_LT(bird->ySpeed(), 0);  // falling, though held
  driver().touchUp(kFinger);
}

// Practice let fall at once: the game ends on landing, with the distance as the score.
TEST_F(MiniGame_BirdFly, APracticeRunEndsOnLandingWithTheDistanceOverTen) {
  MiniGameBirdFlyScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(stepUntil([&] { return game->playState() == 2; }, 200));
  Bird* bird = game->world()->bird();
  EXPECT_EQ(bird->state(), Bird::kDown);
  // The clock and the score last ran in the frame before the landing, one x step back.
  EXPECT_EQ(game->score(),
            static_cast<int>((bird->getPositionX() - bird->xSpeed() - game->startOffset()) / 10));
  EXPECT_GT(game->startOffset(), 0);  // the glide during the wait is not counted
  ASSERT_TRUE(okToResult());
  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), game->score());
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("GAME_SIX_HIGHSCORE"), game->score());
}

TEST_F(MiniGame_BirdFly, AStormCloudStopsTheBirdWhichThenDropsToTheGround) {
  MiniGameBirdFlyScene* game = begin(false, 100000);
  ASSERT_NE(game, nullptr);
  Bird* bird = game->world()->bird();
  BirdFlyElement* storm = BirdFlyElement::create(BirdFlyElement::kStorm);
  storm->setPicture(engine::Sprite::create(MiniGameUtil::getBirdFlyPath("wuyun.png")));
  storm->setPosition(bird->getPosition() + engine::Vec2(10, 0));
  storm->setPlay(game->world()->play());
  game->world()->addChild(storm, 1);
  storm->scheduleUpdate();
  driver().step();
  EXPECT_EQ(bird->xSpeed(), 0);
  EXPECT_FALSE(game->world()->isTouchOn());
  EXPECT_EQ(effectCount("WhackBoo_boom.mp3"), 1);
  const float x = bird->getPositionX();
  driver().touchDown(kFinger);  // no more climbing
  EXPECT_FALSE(game->world()->isHold());
  ASSERT_TRUE(stepUntil([&] { return game->playState() == 2; }, 200));
  EXPECT_EQ(bird->getPositionX(), x);
  driver().touchUp(kFinger);
  ASSERT_TRUE(okToResult());
  ASSERT_NE(driver().findByClass<MiniGameResultLayer>(), nullptr);
  EXPECT_FALSE(driver().findByClass<MiniGameResultLayer>()->isPassed());
}

// A challenge flown to the end of the clock: the time only stops the climb; the landing ends the
// game. Past 4000 the balloons come, some of them from below the screen.
TEST_F(MiniGame_BirdFly, TheClockStopsTheClimbTheLandingEndsAWonChallenge) {
  MiniGameBirdFlyScene* game = begin(false, 50);
  ASSERT_NE(game, nullptr);
  bool lowBalloon = false;
  bool hadPickups = false;
  ASSERT_TRUE(hover(
      game,
      [&] {
        for (BirdFlyElement* e : driver().findAllByClass<BirdFlyElement>()) {
          if (e->kind() == BirdFlyElement::kTimeBalloon || e->kind() == BirdFlyElement::kThiefBalloon)
            lowBalloon = lowBalloon || e->getPositionY() < 0;
          hadPickups = hadPickups || e->kind() <= BirdFlyElement::kStorm;
        }
        return !game->world()->isTouchOn();
      },
      60 * 120));
  EXPECT_GE(game->framesPlayed(), game->timeLimit());
  EXPECT_GT(game->timeLimit(), 0);
  EXPECT_EQ(game->playState(), 0);  // still flying
  driver().step();
  EXPECT_EQ(game->topBar()->getClockDigits()->getText(), "0");
  EXPECT_TRUE(hadPickups);
  EXPECT_TRUE(lowBalloon);
  ASSERT_TRUE(stepUntil([&] { return game->playState() == 2; }, 400));
  ASSERT_TRUE(okToResult());
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isPassed());
  EXPECT_EQ(result->getScore(), game->score());
}

TEST_F(MiniGame_BirdFly, TheSpawnTableFollowsTheBands) {
  MiniGameBirdFlyScene* game = begin(true);
  ASSERT_NE(game, nullptr);
  BirdFlyGameLayer* world = game->world();
  const float s = game->startOffset();
  EXPECT_FLOAT_EQ(world->bandThreshold(1), 4000 + s);
  struct Case {
    float x;
    int r, kind;
  } cases[] = {{3000, 99, BirdFlyElement::kHeart},         {4500, 41, BirdFlyElement::kTimeBalloon},
               {4500, 40, BirdFlyElement::kHeart},         {6500, 51, BirdFlyElement::kThiefBalloon},
               {6500, 26, BirdFlyElement::kTimeBalloon},   {10500, 61, BirdFlyElement::kStorm},
               {10500, 60, BirdFlyElement::kThiefBalloon}, {10500, 20, BirdFlyElement::kHeart}};
  for (const Case& c : cases) EXPECT_EQ(world->kindFor(c.x + s, c.r), c.kind) << c.x << " " << c.r;
}

TEST_F(MiniGame_BirdFly, LeavingByPauseRestartAndResultLeavesNothingBehind) {
  expectCleanExits(
      2,
      [&] {
        driver().stepSeconds(0.5);
        tapToStart();
      },
      [&] {
        auto* game = driver().findByClass<MiniGameBirdFlyScene>();
        stepUntil([&] { return game->playState() == 2; }, 300);
      });
}

}  // namespace
