// The whack game played by a scripted finger, opened from the rules screen through the game
// switch: a challenge on the clock to its result, a practice of bombs to a negative score, a
// clock that lengthens the game, the shield's two taps, the pause button over the board, and a
// wave that finds every hole taken.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "game/minigames/whack/WhackFixture.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGamePause.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"
#include "minigames/shell/ResultScreenFrame.h"

namespace {

constexpr int kWaveFrames = 72;  // 1.2 s
constexpr int kPlayFrames = 2641;

bool played(engine::test::TestDriver& driver, const std::string& effect) {
  for (const std::string& name : driver.effectsPlayed())
    if (name == effect) return true;
  return false;
}

// Presses the game-over OK once it is there and grown.
void acceptGameOver(Whack_Game& test, engine::test::TestDriver& driver) {
  driver.stepSeconds(1);
  ASSERT_NE(driver.findByClass<MiniGameGameOver>(), nullptr);
  ASSERT_TRUE(driver.findByPicture(MiniGameUtil::getUICommonPath("ok1.png")) != nullptr);
  driver.tap(driver.findByPicture(MiniGameUtil::getUICommonPath("ok1.png")));
  driver.step();
  (void)test;
}

TEST_F(Whack_Game, AChallengeRunsItsWavesFromTheSceneStartAndEndsOnTheClock) {
  MiniGameWhackBooLayer* layer = openChallenge(3000);
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->getTopBar(), nullptr);
  driver().step();
  EXPECT_EQ(layer->getGameState(), -1);
  EXPECT_EQ(layer->getTopBar()->getClockDigits()->getText(), "45");
  EXPECT_EQ(layer->getItems().size(), 9u);

  ASSERT_TRUE(waitForPlay(layer));
  const unsigned long go = frameNumber() - layer->getElapsedFrames();
  std::vector<unsigned long> waves;
  int wavesSeen = 0;
  bool shieldChecked = false;
  int expected = 0;
  while (layer->getGameState() == 0) {
    if (layer->getWavesMade() != wavesSeen) {
      wavesSeen = layer->getWavesMade();
      waves.push_back(frameNumber() - sceneStart_);
    }
    MiniGameWhackItem* target = nullptr;
    for (MiniGameWhackItem* item : upItems(layer))
      if (item->getKind() <= kWhackShieldCoin) target = item;
    if (target == nullptr) {
      driver().step();
      continue;
    }
    if (target->getKind() == kWhackShieldCoin && target->isShieldIntact()) {
      const int before = MiniGameWhackBooLayer::score;
      driver().tap(target);
      EXPECT_EQ(MiniGameWhackBooLayer::score, before);
      EXPECT_EQ(target->getState(), MiniGameWhackItem::kUp);
      EXPECT_EQ(engine::test::TestDriver::pictureOf(target->getNormalImage()),
                MiniGameUtil::getWhackBooPath("coins1.png"));
      driver().tap(target);
      expected += 100;
      EXPECT_EQ(MiniGameWhackBooLayer::score, before + 100);
      shieldChecked = true;
    } else {
      expected += MiniGameWhackItem::scoreOf(target->getKind());
      driver().tap(target);
    }
    EXPECT_EQ(MiniGameWhackBooLayer::score, expected);
  }
  EXPECT_TRUE(shieldChecked);
  EXPECT_TRUE(played(driver(), "WhackBoo_baohu.mp3"));
  EXPECT_GT(expected, 0);

  // The game ends in the frame in which fewer than 60 frames remain, with the game-over pop-up.
  EXPECT_EQ(layer->getGameState(), 1);
  EXPECT_EQ(layer->getElapsedFrames(), kPlayFrames);
  EXPECT_NE(driver().findByClass<MiniGameGameOver>(), nullptr);
  EXPECT_EQ(frameNumber() - go, static_cast<unsigned long>(kPlayFrames));

  // Waves every 1.2 s counted from the scene's start, not from GO: the first comes at the wave
  // timer's next tick after GO.
  ASSERT_GT(waves.size(), 30u);
  EXPECT_LT(waves[0] - (go - sceneStart_), static_cast<unsigned long>(kWaveFrames));
  EXPECT_NEAR(static_cast<double>(waves[0] % kWaveFrames), 0, 1) << waves[0];
  for (std::size_t i = 1; i < waves.size(); ++i) EXPECT_EQ(waves[i] - waves[i - 1], 72u) << i;

  acceptGameOver(*this, driver());
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), expected);
  EXPECT_EQ(result->getBestScore(), expected);
  EXPECT_EQ(result->getCoins(), miniGameCoinsForScore(MiniGameWhackBooLayer::kGameId, expected));
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("GAME_FOUR_HIGHSCORE"), expected);
}

// Bombs tapped from a score of 0 to the end, in either mode; both result screens show the
// negative score without a "-".
class Whack_Bombs : public Whack_Game, public ::testing::WithParamInterface<bool> {};

TEST_P(Whack_Bombs, BombsTakeTimeAndPointsAndOneEndsTheGameAtOnce) {
  const bool practice = GetParam();
  MiniGameWhackBooLayer* layer = practice ? openPractice() : openChallenge(3000);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(waitForPlay(layer));

  // Nothing tapped until the first bomb is up: it takes the score from 0 to -5.
  ASSERT_TRUE(playUntil(
      layer, [&] { return firstUp(layer, kWhackBomb) != nullptr; }, 45));
  ASSERT_EQ(MiniGameWhackBooLayer::score, 0);
  MiniGameWhackItem* bomb = firstUp(layer, kWhackBomb);
  const int before = layer->getElapsedFrames();
  driver().tap(bomb);
  EXPECT_EQ(layer->getElapsedFrames(), before + 300 + 1);  // the tap's frame counts one more
  EXPECT_EQ(MiniGameWhackBooLayer::score, -5);
  EXPECT_TRUE(played(driver(), "WhackBoo_boom.mp3"));
  EXPECT_EQ(engine::test::TestDriver::pictureOf(bomb->getNormalImage()),
            MiniGameUtil::getWhackBooPath("boom.png"));
  EXPECT_EQ(bomb->getState(), MiniGameWhackItem::kMoving);
  driver().stepSeconds(1);
  EXPECT_EQ(bomb->getState(), MiniGameWhackItem::kDown);
  EXPECT_FALSE(bomb->isBusy());
  EXPECT_EQ(bomb->getPopUp(), nullptr);

  // Every bomb that comes up is tapped: each moves the clock 5 s on, and one tapped with less
  // than 6 s left ends the game in the frame of the tap's update.
  int bombs = 1;
  bool endedByBomb = false;
  while (layer->getGameState() == 0) {
    MiniGameWhackItem* next = firstUp(layer, kWhackBomb);
    if (next == nullptr) {
      driver().step();
      continue;
    }
    const bool last = layer->getTotalFrames() - layer->getElapsedFrames() < 6 * 60;
    driver().tap(next);
    ++bombs;
    EXPECT_EQ(MiniGameWhackBooLayer::score, -5 * bombs);
    if (last) {
      endedByBomb = layer->getGameState() == 1;
      break;
    }
  }
  EXPECT_TRUE(endedByBomb);
  EXPECT_NE(driver().findByClass<MiniGameGameOver>(), nullptr);
  const int finalScore = MiniGameWhackBooLayer::score;
  ASSERT_LT(finalScore, 0);

  // The result shows the score's digits; the "-" has no picture and is left out.
  acceptGameOver(*this, driver());
  ResultScreenFrame* result = driver().findByClass<ResultScreenFrame>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(dynamic_cast<MiniGameResult*>(result) != nullptr, practice);
  EXPECT_EQ(result->getScore(), finalScore);
  EXPECT_EQ(result->getBestScore(), 0);
  EXPECT_EQ(result->getCoins(), 0);
  bool shown = false;
  for (MiniGameImageLabelSprite* label : driver().findAllByClass<MiniGameImageLabelSprite>()) {
    if (label->getText() != std::to_string(finalScore)) continue;
    shown = true;
    EXPECT_EQ(label->getImageLabelCount(), std::to_string(-finalScore).size());
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(driver().reloadStore()->getBoolForKey("GAME_FOUR_HIGHSCORE"));
}

INSTANTIATE_TEST_SUITE_P(Modes, Whack_Bombs, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Practice" : "Challenge";
                         });

TEST_F(Whack_Game, AClockGivesFiveSecondsAndTheGameEndsThatMuchLater) {
  MiniGameWhackBooLayer* layer = openPractice();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(waitForPlay(layer));
  const unsigned long go = frameNumber() - layer->getElapsedFrames();
  ASSERT_TRUE(playUntil(
      layer, [&] { return firstUp(layer, kWhackClock) != nullptr; }, 45));
  const int before = layer->getElapsedFrames();
  const int seconds = layer->getElapsedSeconds();
  driver().tap(firstUp(layer, kWhackClock));
  EXPECT_EQ(layer->getElapsedFrames(), before - 300 + 1);
  EXPECT_EQ(layer->getElapsedSeconds(), seconds);  // the phases follow the real seconds
  EXPECT_EQ(MiniGameWhackBooLayer::score, 5);
  EXPECT_TRUE(played(driver(), "WhackBoo_time.mp3"));

  ASSERT_FALSE(playUntil(
      layer, [] { return false; }, 60));
  EXPECT_EQ(frameNumber() - go, static_cast<unsigned long>(kPlayFrames + 300));
  EXPECT_GT(layer->getElapsedSeconds(), 45);
}

// A wave before the second counter's first tick in play uses the last pattern with no quota
// drawn: no bomb, and no phase starts.
TEST_F(Whack_Game, AWaveBeforeTheFirstCountedSecondHoldsNoBombAndStartsNoPhase) {
  driver().runScene(MiniGameWhackBooLayer::scene());
  auto* layer = driver().findByClass<MiniGameWhackBooLayer>();
  ASSERT_NE(layer, nullptr);
  layer->goStart();
  for (int wave = 0; wave < 3; ++wave) {
    layer->createWhack(0);
    for (MiniGameWhackItem* item : layer->getItems()) EXPECT_NE(item->getKind(), kWhackBomb);
  }
  EXPECT_GT(layer->getShown().doubles + layer->getShown().shields, 0);  // they did bring items
  EXPECT_EQ(layer->getElapsedSeconds(), 0);
  EXPECT_EQ(layer->getCurrentStep(), 1);
  EXPECT_EQ(layer->getNextStep(), 1);
  EXPECT_EQ(layer->getWavesInPhase(), 0);
  EXPECT_EQ(layer->getQuotas().bombs, -1);
}

TEST_F(Whack_Game, ThePauseButtonAnswersWhileItemsAreUpAndTheEmptyBoardDoesNot) {
  MiniGameWhackBooLayer* layer = openPractice();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(waitForPlay(layer));
  ASSERT_TRUE(playUntil(
      layer, [&] { return upItems(layer).size() >= 1; }, 5));

  driver().tap(engine::Vec2(20, 20));  // below the board, on nothing
  EXPECT_EQ(MiniGameWhackBooLayer::score, 0);
  MiniGameWhackItem* up = upItems(layer).front();
  EXPECT_EQ(up->getState(), MiniGameWhackItem::kUp);

  ASSERT_TRUE(press("pause1.png"));
  driver().step(2);
  EXPECT_NE(driver().findByClass<MiniGamePause>(), nullptr);
}

TEST_F(Whack_Game, AWaveWithEveryHoleTakenPlacesWhatFitsAndSkipsTheRest) {
  MiniGameWhackBooLayer* layer = openPractice();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(waitForPlay(layer));
  for (MiniGameWhackItem* item : layer->getItems()) item->setBusy(true);
  MiniGameWhackItem* free = layer->getItems().at(4);
  free->setBusy(false);

  layer->initWhackType(kWhackDoubleCoin);
  EXPECT_TRUE(free->isBusy());
  EXPECT_EQ(free->getKind(), kWhackDoubleCoin);
  layer->initWhackType(kWhackCoin);  // no hole is free: skipped
  for (MiniGameWhackItem* item : layer->getItems()) {
    if (item == free) continue;
    EXPECT_EQ(item->getKind(), kWhackNone);
  }

  // Whole waves back to back, with no frame between them to free a hole.
  for (int wave = 0; wave < 12; ++wave) layer->createWhack(0);
  int up = 0;
  for (MiniGameWhackItem* item : layer->getItems()) up += item->getKind() != kWhackNone;
  EXPECT_LE(up, 9);
  driver().stepSeconds(3);
  EXPECT_EQ(layer->getGameState(), 0);
}

}  // namespace
