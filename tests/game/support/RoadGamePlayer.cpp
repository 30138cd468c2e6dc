/*
 * Plays one road game, or a whole challenge of repeated games, through the driver's taps and
 * frames. JumpLadder is decided step by step here, while the other three games go to their own
 * players with the same frame limit. playChallenge picks the game by stop number, then follows the
 * pop-up and result screen, collecting scores and frame counts until a pass, a stall or the last
 * try.
 */
#include "game/support/RoadGamePlayer.h"

#include "engine/scene/Director.h"
#include "engine/testing/TestDriver.h"
#include "engine/widgets/MenuItem.h"
#include "game/support/BirdFlyPlayer.h"
#include "game/support/BreakOutPlayer.h"
#include "game/support/JumpPlayer.h"
#include "minigames/birdfly/MiniGameBirdFlyScene.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/jump/MiniGameJumpScene.h"
#include "minigames/jumpladder/LadderProp.h"
#include "minigames/jumpladder/MiniGameJumpLadderScene.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameResultLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/ShellGlobals.h"

namespace {

// The running scene holds the game of `stop`.
bool stopGameRuns(const engine::test::TestDriver& driver, int stop) {
  switch (stop) {
    case 1:
      return driver.findByClass<MiniGameJumpLadderScene>() != nullptr;
    case 2:
      return driver.findByClass<MiniGameJumpScene>() != nullptr;
    case 3:
      return driver.findByClass<MiniGameBirdFlyScene>() != nullptr;
    default:
      return driver.findByClass<MiniGameBreakOutScene>() != nullptr;
  }
}

// An index past the last step counts as no bomb, so looking ahead near the top of the ladder stays
// in range.
bool isBomb(const std::vector<LadderProp*>& steps, int i) {
  return i < static_cast<int>(steps.size()) && steps[i]->kind() == LadderProp::kBomb;
}

}  // namespace

bool RoadGamePlayer::playJumpLadder(int score) {
  auto* game = driver_.findByClass<MiniGameJumpLadderScene>();
  if (game == nullptr) return false;
  // Waits for play state 0, in which the game accepts play; the second loop runs while that state
  // lasts.
  for (int i = 0; i < kFrameLimit && game->playState() != 0; ++i) driver_.step();
  for (int i = 0; i < kFrameLimit && game->playState() == 0; ++i) {
    // A tap is made only when the button is enabled and no bomb was hit. Otherwise one frame
    // passes and everything is read again.
    if (!game->oneStepButton()->isEnabled() || game->isBombHit()) {
      driver_.step();
      continue;
    }
    const std::vector<LadderProp*>& steps = game->steps();
    // With current step 2 and a bomb at 4, next is 3: it is clear but 4 is not, so one step is
    // taken. From 3, next is the bomb, so two steps land on 5. Once the score is reached, single
    // steps follow, which cannot jump over a bomb.
    const int next = game->currentStep() + 1;
    // Bombs stand at least three steps apart, so one of the two landings is always safe.
    const bool two = game->score() < score ? isBomb(steps, next) || !isBomb(steps, next + 1) : false;
    driver_.tap(two ? game->twoStepButton() : game->oneStepButton());
  }
  // Only play state 1 counts as success; a game still at 0 when the frames run out gives false.
  return game->playState() == 1;
}

bool RoadGamePlayer::playJump(int score) { return JumpPlayer(driver_).play(score, kFrameLimit); }

bool RoadGamePlayer::playBirdFly(int score) { return BirdFlyPlayer(driver_).play(score, kFrameLimit); }

bool RoadGamePlayer::playBreakOut(int score) { return BreakOutPlayer(driver_).play(score, kFrameLimit); }

bool RoadGamePlayer::playStopGame(int stop, int score) {
  switch (stop) {
    case 1:
      return playJumpLadder(score);
    case 2:
      return playJump(score);
    case 3:
      return playBirdFly(score);
    default:
      return playBreakOut(score);
  }
}

// Every early return hands back what was gathered so far with won still false, so a stall shows as
// fewer scores than tries.
RoadGamePlayer::Challenge RoadGamePlayer::playChallenge(int stop, int tries) {
  Challenge outcome;
  const auto press = [this](const char* picture) {
    engine::Node* button = driver_.findByPicture(MiniGameUtil::getUICommonPath(picture));
    if (button != nullptr) driver_.tap(button);
    return button != nullptr;
  };
  // Tests before stepping, so a condition that already holds costs no frame, and once more after
  // the last step.
  const auto waitFor = [this](auto found, int frames) {
    for (int i = 0; i < frames && !found(); ++i) driver_.step();
    return found();
  };
  if (!press("start.png")) return outcome;
  engine::Director* director = engine::Director::getInstance();
  for (int game = 0; game < tries; ++game) {
    if (!waitFor([&] { return stopGameRuns(driver_, stop); }, 120)) return outcome;
    // Taken once the game's scene is found, so the count leaves out the wait for it but includes
    // any countdown, the pop-up's 0.4 seconds and the OK tap.
    const unsigned long start = director->getTotalFrames();
    if (!playStopGame(stop, targetScore)) return outcome;
    if (!waitFor([this] { return driver_.findByClass<MiniGameGameOver>() != nullptr; }, 10)) return outcome;
    driver_.stepSeconds(0.4);  // the panel pops in
    if (!press("ok1.png")) return outcome;
    auto* result = driver_.findByClass<MiniGameResultLayer>();
    if (result == nullptr) return outcome;
    outcome.scores.push_back(result->getScore());
    outcome.frames.push_back(static_cast<int>(director->getTotalFrames() - start));
    if (result->isPassed()) {
      outcome.won = true;
      return outcome;
    }
    // With three tries, restart is pressed after the first and second failures only, which leaves
    // the last result on screen.
    if (game + 1 < tries && !press("re1.png")) return outcome;
  }
  return outcome;
}
