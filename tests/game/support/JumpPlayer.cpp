#include "game/support/JumpPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/GameSizes.h"
#include "engine/testing/TestDriver.h"
#include "minigames/jump/GameElement.h"
#include "minigames/jump/JumpGameLayer.h"
#include "minigames/jump/Jumper.h"
#include "minigames/jump/MiniGameJumpScene.h"

namespace {

constexpr float kGravity = 0.5f;       // a frame's loss of upward speed
constexpr float kTiltSpeed = 25;       // the jumper's x speed for a tilt of 1
constexpr double kMaxTilt = 0.6;       // the tilt the game clamps to
constexpr float kMaxMove = 15;         // kMaxTilt x kTiltSpeed: x units a frame at most
constexpr int kHorizon = 240;          // frames looked ahead: longer than a bounce and a whole fall
constexpr int kAvoidHorizon = 90;      // frames a clear course is looked for once the score is made
const engine::Vec2 kFinger(320, 300);  // the start tap, clear of the top bar's pause button

// The jumper's height and upward speed after each of the next frames' moves, under gravity alone,
// up to the frame in which the fall would end play.
struct Course {
  std::vector<float> y;
  std::vector<float> v;
};

Course courseOf(const Jumper& jumper, float windowHeight) {
  Course course;
  float y = jumper.getPositionY();
  float v = jumper.ySpeed();
  float fallStart = jumper.fallStartY();
  for (int t = 0; t < kHorizon; ++t) {
    v -= kGravity;
    if (v < 0 && fallStart == 0) {
      fallStart = y;
    } else if (v >= 0) {
      fallStart = 0;
    }
    y += v;
    course.y.push_back(y);
    course.v.push_back(v);
    if (fallStart != 0 && fallStart - y > windowHeight) break;
  }
  return course;
}

// A platform as the jumper meets it: its centre and how near the jumper's centre must come in x
// and in y (half the two pictures' widths and heights).
struct Platform {
  float x, y;
  float reachX, reachY;
};

std::vector<Platform> platformsOf(const JumpGameLayer& world) {
  std::vector<Platform> out;
  const engine::Size him = world.jumper()->picture()->getContentSize();
  for (engine::Node* child : world.getChildren()) {
    auto* e = dynamic_cast<GameElement*>(child);
    if (e == nullptr || e->kind() != GameElement::kPlatform || e->picture() == nullptr) continue;
    const engine::Size mine = e->picture()->getContentSize();
    out.push_back(
        {e->getPositionX(), e->getPositionY(), (mine.width + him.width) / 2, (mine.height + him.height) / 2});
  }
  return out;
}

// Where the jumper's x meets a platform, kept inside the window: [lo, hi], with the point it aims
// at on arrival. Empty when the platform lies too far beyond an edge to be met.
struct Span {
  float lo, hi, aim;
  bool empty() const { return lo > hi; }
  bool holds(float x) const { return x >= lo && x <= hi; }
};

Span spanOf(const Platform& p, float width) {
  const float margin = 1;
  const float lo = std::max(p.x - p.reachX + margin, 0.0f);
  const float hi = std::min(p.x + p.reachX - margin, width);
  return {lo, hi, std::clamp(p.x, lo, hi)};
}

// The x move toward the span's aim this frame, right or left, whichever arrives first across the
// wrap (beyond the right edge the jumper comes back at 0, below 0 at the width; crossing costs up
// to one frame's move), and the frames it takes to be inside the span.
struct Approach {
  float move;
  int frames;
};

Approach approach(float x, const Span& s, float width) {
  if (s.holds(x)) return {std::clamp(s.aim - x, -kMaxMove, kMaxMove), 0};
  const float right = x < s.lo ? s.lo - x : (width - x) + s.lo + kMaxMove;
  const float left = x > s.hi ? x - s.hi : x + (width - s.hi) + kMaxMove;
  if (right <= left) {
    const float toAim = x < s.lo ? s.aim - x : (width - x) + s.aim;
    return {std::min(kMaxMove, toAim), static_cast<int>(std::ceil(right / kMaxMove))};
  }
  const float toAim = x > s.hi ? x - s.aim : x + (width - s.aim);
  return {-std::min(kMaxMove, toAim), static_cast<int>(std::ceil(left / kMaxMove))};
}

double tiltFor(float move) { return std::clamp(static_cast<double>(move) / kTiltSpeed, -kMaxTilt, kMaxTilt); }

float wrapped(float x, float width) {
  if (x > width) return 0;
  if (x < 0) return width;
  return x;
}

}  // namespace

double JumpPlayer::climbTilt(const JumpGameLayer& world) {
  const Jumper& jumper = *world.jumper();
  const engine::Size size = world.layerSize();
  const Course course = courseOf(jumper, size.height);
  const float x = jumper.getPositionX();
  bool found = false;
  float bestY = 0;
  int bestFrame = 0;
  float bestMove = 0;
  for (const Platform& p : platformsOf(world)) {
    const Span span = spanOf(p, size.width);
    if (span.empty()) continue;
    const Approach way = approach(x, span, size.width);
    // A meeting lifts the jumper only while it climbs slower than a platform's push.
    for (int t = std::max(1, way.frames); t <= static_cast<int>(course.y.size()); ++t) {
      const float y = course.y[t - 1];
      if (std::fabs(y - p.y) >= p.reachY || course.v[t - 1] >= jumper.jumpSpeed()) continue;
      if (!found || y > bestY || (y == bestY && t < bestFrame)) {
        found = true;
        bestY = y;
        bestFrame = t;
        bestMove = way.move;
      }
      break;
    }
  }
  return found ? tiltFor(bestMove) : 0;
}

double JumpPlayer::avoidTilt(const JumpGameLayer& world) {
  const Jumper& jumper = *world.jumper();
  const engine::Size size = world.layerSize();
  const Course course = courseOf(jumper, size.height);
  const std::vector<Platform> platforms = platformsOf(world);
  double best = 0;
  int fewest = -1;
  for (float move : {0.0f, kMaxMove, -kMaxMove, kMaxMove / 2, -kMaxMove / 2}) {
    int met = 0;
    float x = jumper.getPositionX();
    const int frames = std::min(kAvoidHorizon, static_cast<int>(course.y.size()));
    for (int t = 0; t < frames; ++t) {
      x = wrapped(x + move, size.width);
      for (const Platform& p : platforms)
        if (std::fabs(x - p.x) < p.reachX && std::fabs(course.y[t] - p.y) < p.reachY) ++met;
    }
    if (fewest < 0 || met < fewest) {
      fewest = met;
      best = tiltFor(move);
    }
    if (met == 0) break;
  }
  return best;
}

bool JumpPlayer::play(int score, int frameLimit) {
  auto* game = driver_.findByClass<MiniGameJumpScene>();
  if (game == nullptr) return false;
  driver_.stepSeconds(0.5);
  driver_.tap(kFinger);
  const JumpGameLayer& world = *game->gameLayer();
  for (int i = 0; i < frameLimit && game->gameState() != 2; ++i)
    driver_.accelerate(game->score() < score ? climbTilt(world) : avoidTilt(world), 0, 0);
  return game->gameState() == 2;
}
