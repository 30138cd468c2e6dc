#include "game/support/BirdFlyPlayer.h"

#include <cmath>
#include <vector>

#include "app/GameSizes.h"
#include "engine/scene/Director.h"
#include "engine/testing/TestDriver.h"
#include "minigames/birdfly/Bird.h"
#include "minigames/birdfly/BirdFlyElement.h"
#include "minigames/birdfly/BirdFlyGameLayer.h"
#include "minigames/birdfly/MiniGameBirdFlyScene.h"

namespace {

constexpr float kGravity = 1;       // a frame's loss of upward speed
constexpr float kHoldSpeed = 6;     // a held finger's upward speed, before the frame's gravity
constexpr float kBounce = 18;       // a balloon's throw
constexpr float kCeilingGap = 200;  // the climb stops this far below the window's top
constexpr float kLowest = 40;       // the heights tried, from here
constexpr float kHighest = 700;     // to here (below the ceiling)
constexpr float kHeightStep = 20;
constexpr int kHorizon = 90;           // frames played forward: what has spawned ahead of the bird
constexpr int kReplanEvery = 2;        // frames between two choices of height
constexpr float kDiscount = 0.985f;    // a pick-up later is worth a little less
const engine::Vec2 kFinger(320, 300);  // clear of the top bar's pause button

// Worth, in frames of play won, of meeting each kind; the storm and the ground end the flight.
constexpr float kHeartWorth = 180;
constexpr float kTimeBalloonWorth = 60;
constexpr float kThiefWorth = -180;
constexpr float kEndWorth = -5000;

struct Thing {
  int kind;
  float x, y;
  float speed;           // a balloon's drift a frame
  float reachX, reachY;  // how near the bird's centre must come to meet it
  bool gone;
};

struct World {
  float x, y, v;  // the bird
  float half;     // half the bird's height: the ground test
  float ceiling;  // above it the climb stops
  float scroll;   // window x of the bird's world x 0
  float drift;    // a balloon drifts while its window x is below this
  std::vector<Thing> things;
};

World snapshot(const BirdFlyGameLayer& world) {
  const Bird& bird = *world.bird();
  const engine::Size him = world.birdSize();
  World w{bird.getPositionX(),
          bird.getPositionY(),
          bird.ySpeed(),
          him.height / 2,
          engine::Director::getInstance()->getWinSize().height - kCeilingGap - him.height / 2,
          world.getPositionX(),
          1.4f * kMiniGameSizeDevice.width,
          {}};
  for (engine::Node* child : world.getChildren()) {
    auto* e = dynamic_cast<BirdFlyElement*>(child);
    if (e == nullptr || e->picture() == nullptr || e->kind() > BirdFlyElement::kStorm) continue;
    const engine::Size mine = e->picture()->getContentSize();
    const float share = e->kind() == BirdFlyElement::kHeart ? 1.0f : 0.7f;
    w.things.push_back({e->kind(), e->getPositionX(), e->getPositionY(), e->verticalSpeed(),
                        share * (mine.width + him.width) / 2, share * (mine.height + him.height) / 2, false});
  }
  return w;
}

// The finger wanted this frame to keep the bird about `height`: down when, left alone, the bird
// would sink below it.
bool holdFor(float y, float v, float height) { return y + v - kGravity < height; }

// The course of keeping `height` for the horizon, played on a copy of the world; its worth.
float worthOf(World w, float height) {
  float worth = 0;
  float weight = 1;
  for (int t = 0; t < kHorizon; ++t, weight *= kDiscount) {
    const bool hold = holdFor(w.y, w.v, height);
    if (hold && w.v < kHoldSpeed) w.v = kHoldSpeed;
    w.v -= kGravity;
    w.x += 7;
    w.y += w.v;
    w.scroll -= 7;
    if (w.y <= w.ceiling && w.y + w.v < w.half) return worth + weight * kEndWorth;
    for (Thing& e : w.things) {
      if (e.gone) continue;
      if (e.kind != BirdFlyElement::kHeart && e.kind != BirdFlyElement::kStorm && e.x + w.scroll < w.drift)
        e.y += e.speed;
      if (std::fabs(e.x - w.x) >= e.reachX || std::fabs(e.y - w.y) >= e.reachY) continue;
      e.gone = true;
      switch (e.kind) {
        case BirdFlyElement::kHeart:
          worth += weight * kHeartWorth;
          break;
        case BirdFlyElement::kTimeBalloon:
          worth += weight * kTimeBalloonWorth;
          w.v = kBounce;
          break;
        case BirdFlyElement::kThiefBalloon:
          worth += weight * kThiefWorth;
          w.v = kBounce;
          break;
        default:
          return worth + weight * kEndWorth;
      }
    }
  }
  // Between equal courses, the middle of the window: room to climb or dive for what comes next.
  return worth - std::fabs(w.y - 450) * 0.01f;
}

}  // namespace

float BirdFlyPlayer::chooseHeight(const BirdFlyGameLayer& world) {
  const World now = snapshot(world);
  float best = now.y;
  float bestWorth = 0;
  bool any = false;
  for (float height = kLowest; height <= kHighest; height += kHeightStep) {
    const float worth = worthOf(now, height);
    if (!any || worth > bestWorth) {
      any = true;
      best = height;
      bestWorth = worth;
    }
  }
  return best;
}

bool BirdFlyPlayer::play(int score, int frameLimit) {
  auto* game = driver_.findByClass<MiniGameBirdFlyScene>();
  if (game == nullptr) return false;
  driver_.stepSeconds(0.5);
  driver_.tap(kFinger);
  BirdFlyGameLayer& world = *game->world();
  const Bird& bird = *world.bird();
  bool down = false;
  float height = bird.getPositionY();
  for (int i = 0; i < frameLimit && game->playState() < 2; ++i) {
    const bool made = game->score() >= score;
    if (!made && i % kReplanEvery == 0) height = chooseHeight(world);
    const bool hold = !made && world.isTouchOn() && holdFor(bird.getPositionY(), bird.ySpeed(), height);
    if (hold && !down) {
      driver_.touchDown(kFinger);
      down = true;
    } else if (down && (!hold || !world.isHold())) {
      // Let go; at the ceiling the climb stopped, and only a new touch climbs again.
      driver_.touchUp(kFinger);
      down = false;
    } else {
      driver_.step();
    }
  }
  if (down) driver_.touchUp(kFinger);
  return game->playState() == 2;
}
