#include "game/support/RoadGamePlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/GameSizes.h"
#include "engine/testing/TestDriver.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/birdfly/Bird.h"
#include "minigames/birdfly/BirdFlyGameLayer.h"
#include "minigames/birdfly/MiniGameBirdFlyScene.h"
#include "minigames/breakout/Ball.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/breakout/Plate.h"
#include "minigames/jump/GameElement.h"
#include "minigames/jump/JumpGameLayer.h"
#include "minigames/jump/Jumper.h"
#include "minigames/jump/MiniGameJumpScene.h"
#include "minigames/jumpladder/LadderProp.h"
#include "minigames/jumpladder/MiniGameJumpLadderScene.h"

namespace {

constexpr int kFrameLimit = 60 * 180;
const engine::Vec2 kFinger(320, 300);  // clear of the top bar's pause button

}  // namespace

bool RoadGamePlayer::playJumpLadder(int score) {
  auto* game = driver_.findByClass<MiniGameJumpLadderScene>();
  if (game == nullptr) return false;
  for (int i = 0; i < kFrameLimit && game->playState() != 0; ++i) driver_.step();
  for (int i = 0; i < kFrameLimit && game->playState() == 0; ++i) {
    if (!game->oneStepButton()->isEnabled() || game->isBombHit()) {
      driver_.step();
      continue;
    }
    const std::vector<LadderProp*>& steps = game->steps();
    const int next = game->currentStep() + 1;
    const bool bombNext = next < static_cast<int>(steps.size()) && steps[next]->kind() == LadderProp::kBomb;
    // Short of the score, hop over a bomb; once there, walk onto the next one.
    const bool hop = bombNext && game->score() < score;
    driver_.tap(hop ? game->twoStepButton() : game->oneStepButton());
  }
  return game->playState() == 1;
}

bool RoadGamePlayer::playJump(int score) {
  auto* game = driver_.findByClass<MiniGameJumpScene>();
  if (game == nullptr) return false;
  driver_.stepSeconds(0.5);
  driver_.tap(kFinger);
  Jumper* jumper = game->gameLayer()->jumper();
  for (int i = 0; i < kFrameLimit && game->gameState() != 2; ++i) {
    double tilt = 0;
    if (game->score() < score) {
      const engine::Vec2 at = jumper->getPosition();
      const GameElement* best = nullptr;
      float bestDy = 0;
      for (GameElement* e : driver_.findAllByClass<GameElement>()) {
        if (e->kind() != GameElement::kPlatform) continue;
        // While falling, the platforms below are the ones that can be met.
        const float dy = e->getPositionY() - at.y;
        if (jumper->ySpeed() < 0 ? dy > 0 : dy < -50) continue;
        if (best == nullptr || std::fabs(dy) < bestDy) {
          best = e;
          bestDy = std::fabs(dy);
        }
      }
      if (best != nullptr) tilt = std::clamp((best->getPositionX() - at.x) / 25.0, -0.6, 0.6);
    } else {
      tilt = 0.6;  // along the wrap, away from the column's pattern
    }
    driver_.accelerate(tilt, 0, 0);
  }
  return game->gameState() == 2;
}

bool RoadGamePlayer::playBirdFly(int score) {
  auto* game = driver_.findByClass<MiniGameBirdFlyScene>();
  if (game == nullptr) return false;
  driver_.stepSeconds(0.5);
  driver_.tap(kFinger);
  Bird* bird = game->world()->bird();
  const float h = kMiniGameSizeDevice.height;
  bool down = false;
  for (int i = 0; i < kFrameLimit && game->playState() < 2; ++i) {
    const bool climb = game->score() < score || game->world()->isTouchOn();
    if (climb && !down && bird->getPositionY() < 0.45f * h) {
      driver_.touchDown(kFinger);
      down = true;
    } else if (down && bird->getPositionY() > 0.55f * h) {
      driver_.touchUp(kFinger);
      down = false;
    } else {
      driver_.step();
    }
  }
  if (down) driver_.touchUp(kFinger);
  return game->playState() == 2;
}

bool RoadGamePlayer::playBreakOut(int score) {
  auto* game = driver_.findByClass<MiniGameBreakOutScene>();
  if (game == nullptr) return false;
  engine::Vec2 finger(320, 100);
  driver_.touchDown(finger);
  for (int i = 0; i < kFrameLimit && game->gameState() == 0; ++i) {
    const std::vector<Ball*> balls = game->liveBalls();
    if (balls.empty()) break;
    if (game->score() >= score) {
      finger.x = 0;  // out of the way: let the balls go
    } else {
      Ball* lowest = balls.front();
      for (Ball* b : balls)
        if (b->getPositionY() < lowest->getPositionY()) lowest = b;
      finger.x += lowest->getPositionX() - game->paddle()->getPositionX();
    }
    driver_.touchMove(finger);
  }
  driver_.touchUp(finger);
  for (int i = 0; i < kFrameLimit && game->gameState() != 2; ++i) driver_.step();
  return game->gameState() == 2;
}
