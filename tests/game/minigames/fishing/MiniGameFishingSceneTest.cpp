// Fishing played as a player would: touches anywhere cast, the hook and the catches are found in
// the node tree. Where a test needs a fish on the hook's way, it stills one there first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "game/support/ShellGameFixture.h"
#include "minigames/fishing/FishTag.h"
#include "minigames/fishing/MiniGameFishingScene.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGamePause.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"

namespace {

using engine::Vec2;

class MiniGame_Fishing : public ShellGameFixture {
 protected:
  void SetUp() override {
    ShellGameFixture::SetUp();
    registerGame(MiniGameFishingScene::kGameId, &MiniGameFishingScene::scene);
  }
  MiniGameFishingScene* startPlay() {
    auto* game = start<MiniGameFishingScene>();
    if (game == nullptr || !waitForPlay(game)) return nullptr;
    return game;
  }
  std::vector<FishTag*> fish() { return driver().findAllByClass<FishTag>(); }
  void emptySea() {
    for (FishTag* one : fish()) one->removeFromParent();
  }
  // Frames until the line swings at `angle` (before the next frame's touch).
  bool swingTo(MiniGameFishingScene* game, float angle) {
    for (int frame = 0; frame < 300; ++frame) {
      if (game->swingAngle == angle && game->hookState <= 1) return true;
      driver().step();
    }
    return false;
  }
  // A touch anywhere away from the top bar's button.
  void touch() { driver().tap(Vec2(320, 300)); }
  // Frames until the hook is back swinging; -1 after `limit`.
  int framesUntilReeled(MiniGameFishingScene* game, int limit = 600) {
    for (int frame = 0; frame < limit; ++frame) {
      if (game->hookState <= 1) return frame;
      driver().step();
    }
    return -1;
  }
  // Stills one fish straight below the hook, so that a cast at 0 degrees takes it.
  FishTag* fishBelowHook(MiniGameFishingScene* game) {
    emptySea();
    game->addOneFishToScene();
    FishTag* one = fish().front();
    one->speed = 0;
    one->setScaleX(1);
    one->setPosition(game->linePivot.x, game->hookRestY - 100);
    return one;
  }
  static int count(const std::vector<std::string>& played, const std::string& name) {
    return static_cast<int>(std::count(played.begin(), played.end(), name));
  }
};

TEST_F(MiniGame_Fishing, ACastReelsBackToTheRestHeightComparedOnTheFrameBefore) {
  openPracticeRules();
  MiniGameFishingScene* game = startPlay();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(fish().size(), 5u);
  for (FishTag* one : fish()) EXPECT_FALSE(one->special);
  emptySea();
  ASSERT_EQ(game->reelSpeed, 1.f);
  struct Case {
    float angle;
    float scaleAfter;
    float tolerance;
  } cases[] = {
      {0, 23, 0},  // the frame before is compared: one step past the rest height
      // Out of the side of the screen at about 37 line heights; the height alone is compared, so
      // the reel ends at once, and the next swing keeps the longer line.
      {60, 37.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cast at " << c.angle);
    ASSERT_TRUE(swingTo(game, c.angle));
    const int swing = game->hookState;
    touch();
    EXPECT_EQ(game->hookState, 2);
    touch();  // while the hook is out: nothing
    ASSERT_GE(framesUntilReeled(game), 0);
    EXPECT_NEAR(game->lineScale, c.scaleAfter, c.tolerance);
    EXPECT_EQ(game->swingAngle, c.angle);
    EXPECT_EQ(game->hookState, swing) << "back to the swing the cast interrupted";
    EXPECT_FALSE(game->catchOnLine);
  }
}

TEST_F(MiniGame_Fishing, AHookedFishLandsInTheBoatTwoSecondsAfterTheReelForItsPoints) {
  openChallengeRules(10);
  MiniGameFishingScene* game = startPlay();
  ASSERT_NE(game, nullptr);
  FishTag* caught = fishBelowHook(game);
  const int points = caught->kind <= 5 ? 2 : 5;
  ASSERT_TRUE(swingTo(game, 0));
  engine::AudioEngine::getInstance()->clearJournal();
  touch();
  ASSERT_GE(framesUntilReeled(game), 0);
  EXPECT_EQ(caught->catchState, FishTag::kFlying) << "it leaves the hook on the frame the reel ends";
  EXPECT_EQ(count(driver().effectsPlayed(), "lagan.mp3"), 1);
  EXPECT_EQ(game->score, 0);
  // The flight: 1 s up to the lift point, 1 s into the boat.
  caught->retain();
  int frames = 0;
  while (caught->getParent() != nullptr && frames < 400) {
    driver().step();
    ++frames;
  }
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(caught->getPosition(), game->boatPoint);
  caught->release();
  EXPECT_EQ(game->score, points);
  EXPECT_EQ(count(driver().effectsPlayed(), "WhackBoo_normal.mp3"), 1);
  EXPECT_EQ(fish().size(), 1u) << "a landed fish is replaced";
  const std::string pointsPicture = "MiniGames/Fishing/j" + std::to_string(points) + ".png";
  EXPECT_NE(driver().findByPicture(pointsPicture), nullptr);
  driver().stepSeconds(1.05);
  EXPECT_EQ(driver().findByPicture(pointsPicture), nullptr) << "the points go once faded";

  ASSERT_GE(framesUntilOver(game), 0);
  ASSERT_TRUE(pressOk());
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), points);
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("GAME_FISHING_HIGHSCORE"), points);
}

TEST_F(MiniGame_Fishing, ASpecialFishGivesFiveSecondsWhenHookedAndScoresByItsFirstPicture) {
  openPracticeRules();
  MiniGameFishingScene* game = startPlay();
  ASSERT_NE(game, nullptr);
  emptySea();
  game->specialTick = game->specialWait + 1;  // its wait is over
  game->addOneFishToScene();
  FishTag* special = fish().front();
  ASSERT_TRUE(special->special);
  EXPECT_EQ(game->specialTick, 0);
  const int points = special->kind <= 5 ? 2 : 5;
  special->speed = 0;
  special->setScaleX(1);
  special->setPosition(game->linePivot.x, game->hookRestY - 100);
  ASSERT_TRUE(swingTo(game, 0));
  touch();
  int before = game->elapsedFrames;
  for (int frame = 0; frame < 120 && !game->catchOnLine; ++frame) {
    before = game->elapsedFrames;
    driver().step();
  }
  ASSERT_TRUE(game->catchOnLine);
  EXPECT_EQ(game->elapsedFrames, before + 1 - 300);
  EXPECT_NE(driver().findByPicture("MiniGames/Fishing/j5s.png"), nullptr);
  ASSERT_GE(framesUntilReeled(game), 0);
  for (int frame = 0; frame < 200 && game->score == 0; ++frame) driver().step();
  EXPECT_EQ(game->score, points);
  EXPECT_EQ(driver().findByPicture("MiniGames/Fishing/j5s.png"), nullptr) << "gone once faded";
}

TEST_F(MiniGame_Fishing, PauseAndReturnRestartTheReelSound) {
  openPracticeRules();
  MiniGameFishingScene* game = startPlay();
  ASSERT_NE(game, nullptr);
  fishBelowHook(game);
  ASSERT_TRUE(swingTo(game, 0));
  touch();
  for (int frame = 0; frame < 120 && !game->catchOnLine; ++frame) driver().step();
  ASSERT_TRUE(game->catchOnLine);
  ASSERT_GE(game->reelSoundId, 0);
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  audio->clearJournal();
  ASSERT_TRUE(shell().press("pause1.png"));
  driver().step();
  ASSERT_NE(driver().findByClass<MiniGamePause>(), nullptr);
  EXPECT_EQ(count(driver().effectsPlayed(), "lagan.mp3"), 0);
  ASSERT_TRUE(shell().press("x1.png"));
  audio->clearJournal();
  driver().stepSeconds(0.6);
  EXPECT_EQ(driver().findByClass<MiniGamePause>(), nullptr);
  EXPECT_EQ(count(driver().effectsPlayed(), "lagan.mp3"), 1);
  EXPECT_FALSE(game->topBar->isPaused);
  EXPECT_FALSE(game->pauseSeen);
  // Once the reel ends the sound stops with it.
  ASSERT_GE(framesUntilReeled(game), 0);
  EXPECT_EQ(game->reelSoundId, -1);
}

TEST_F(MiniGame_Fishing, TouchesDuringTheCountdownReachNothing) {
  openPracticeRules();
  MiniGameFishingScene* game = start<MiniGameFishingScene>();
  ASSERT_NE(game, nullptr);
  for (int second = 0; second < 3; ++second) {
    touch();
    EXPECT_EQ(game->hookState, 0);
    EXPECT_EQ(game->playState(), -1);
    driver().stepSeconds(1);
  }
  ASSERT_TRUE(waitForPlay(game));
  touch();
  EXPECT_EQ(game->hookState, 2);
}

TEST_F(MiniGame_Fishing, PracticeRunsOutItsClockToTheResult) {
  openPracticeRules();
  MiniGameFishingScene* game = startPlay();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(framesUntilOver(game), 2700 - game->elapsedFrames);
  ASSERT_TRUE(pressOk());
  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), game->score);
  expectDoneLeavesNothing();
}

TEST_F(MiniGame_Fishing, PauseRestartAndQuitLeaveNothingBehind) {
  expectRestartAndQuitLeaveNothing<MiniGameFishingScene>([this](MiniGameFishingScene*) {
    touch();
    driver().step(30);
  });
}

}  // namespace
