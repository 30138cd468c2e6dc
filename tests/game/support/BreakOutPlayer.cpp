#include "game/support/BreakOutPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/testing/TestDriver.h"
#include "minigames/breakout/Ball.h"
#include "minigames/breakout/Brick.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/breakout/Plate.h"
#include "minigames/breakout/PropElement.h"

namespace {

constexpr float kFingerY = 100;  // below 0.3 of the height: a touch there launches nothing
constexpr float kLaunchY = 600;  // above it: a touch beginning there sends the riding rocket up
constexpr float kSlide = 40;     // the finger's fastest slide, units a frame
constexpr int kStallFrames = 3600;
constexpr int kLaunchFrames = 2;  // the finger up, and down again above
constexpr int kLookAhead = 400;   // frames a falling ball's course is followed

int slideFrames(float from, float to) { return static_cast<int>(std::ceil(std::fabs(to - from) / kSlide)); }

// A ball coming down: the frames until the paddle meets it (the paddle tests where the ball stood
// after the previous frame) and where it will be then, its side-wall bounces followed.
struct Arrival {
  int frames;
  float x;
};

class Field {
 public:
  explicit Field(const MiniGameBreakOutScene& game) : game_(game) {
    const Plate& paddle = *game.paddle();
    const engine::Size paddleSize = game.paddleSize();
    paddleTop_ = paddle.getPositionY() + paddleSize.height / 2;
    minX_ = game.leftEdge() + paddleSize.width / 2;
    maxX_ = game.rightEdge() - paddleSize.width / 2;
    paddleHalf_ = paddleSize.width / 2;
    paddleBottom_ = paddle.getPositionY() - paddleSize.height / 2;
  }

  float clampX(float x) const { return std::clamp(x, minX_, maxX_); }

  // Null frames: the ball is not coming down to the paddle (rising, or already past it).
  bool arrival(const Ball& ball, Arrival& out) const {
    if (ball.verticalSpeed >= 0) return false;
    const engine::Size size = ball.getContentSize();
    const float lo = game_.leftEdge() + size.width / 2;
    const float hi = game_.rightEdge() - size.width / 2;
    const float meet = paddleTop_ + size.height / 2;  // the boxes overlap below this
    float x = ball.getPositionX();
    float y = ball.getPositionY();
    float vx = ball.horizontalSpeed;
    if (y <= paddleTop_) return false;
    for (int k = 0; k < kLookAhead; ++k) {
      if (y < meet) {
        out = {k, x};
        return y > paddleTop_;
      }
      y += ball.verticalSpeed;
      if (x + vx < lo) {
        x = lo;
        vx = -vx;
      } else if (x + vx > hi) {
        x = hi;
        vx = -vx;
      } else {
        x += vx;
      }
    }
    return false;
  }

  // How near the paddle's centre must be to a thing's x for their boxes to meet.
  float reach(const engine::Node& thing) const { return paddleHalf_ + thing.getContentSize().width / 2; }

  // A falling pick-up's frames of catching: from when its box first meets the paddle's to the
  // last frame its centre, before the fall, is still above 0.8 of the paddle's height.
  bool catchWindow(const PropElement& pickup, int& first, int& last) const {
    if (!pickup.falling || pickup.speed <= 0) return false;
    const float half = pickup.getContentSize().height / 2;
    const float catchLine = 0.8f * game_.paddleSize().height;
    const float y = pickup.getPositionY();
    first = std::max(1, static_cast<int>(std::ceil((y - (paddleTop_ + half)) / pickup.speed)));
    last = static_cast<int>(std::floor((y - catchLine) / pickup.speed));
    if (y - last * pickup.speed + half <= paddleBottom_)
      last = static_cast<int>(std::floor((y - paddleBottom_ + half) / pickup.speed));
    return last >= first;
  }

  // The paddle x whose rocket column meets the most bricks.
  float bestColumn(const std::vector<Brick*>& bricks, float rocketWidth) const {
    float best = clampX((minX_ + maxX_) / 2);
    int most = -1;
    for (float x = minX_; x <= maxX_; x += 4) {
      int met = 0;
      for (const Brick* b : bricks)
        if (std::fabs(b->getPositionX() - x) < (b->getContentSize().width + rocketWidth) / 2) ++met;
      if (met > most) {
        most = met;
        best = x;
      }
    }
    return best;
  }

  float minX() const { return minX_; }
  float maxX() const { return maxX_; }

 private:
  const MiniGameBreakOutScene& game_;
  float paddleTop_ = 0, paddleBottom_ = 0, paddleHalf_ = 0, minX_ = 0, maxX_ = 0;
};

}  // namespace

bool BreakOutPlayer::play(int score, int frameLimit) {
  auto* game = driver_.findByClass<MiniGameBreakOutScene>();
  if (game == nullptr) return false;
  Plate& paddle = *game->paddle();
  engine::Vec2 finger(paddle.getPositionX(), kFingerY);
  driver_.touchDown(finger);
  int lastScore = game->score();
  int sinceScore = 0;
  bool lifted = false;  // the finger is up over the rocket's column: it goes down above next
  const auto slideTo = [&](float x, const Field& field) {
    const float to = field.clampX(x);
    const float move = std::clamp(to - paddle.getPositionX(), -kSlide, kSlide);
    finger.x += move;
    driver_.touchMove(finger);
  };
  for (int i = 0; i < frameLimit && game->gameState() == 0; ++i) {
    const Field field(*game);
    sinceScore = game->score() != lastScore ? 0 : sinceScore + 1;
    lastScore = game->score();
    const std::vector<Ball*> balls = game->liveBalls();
    if (balls.empty()) {
      driver_.step();
      continue;
    }
    Arrival next{kLookAhead, paddle.getPositionX()};
    bool coming = false;
    for (const Ball* ball : balls) {
      Arrival a{};
      if (field.arrival(*ball, a) && a.frames < next.frames) {
        next = a;
        coming = true;
      }
    }
    const bool letGo =
        game->score() >= score || (sinceScore > kStallFrames && !game->isRocketOn() &&
                                   !game->extraBallPickup()->falling && !game->rocketPickup()->falling);
    if (letGo) {
      // Out from under the balls: the far end of the paddle's run from the next one down.
      const float far =
          std::fabs(next.x - field.minX()) > std::fabs(next.x - field.maxX()) ? field.minX() : field.maxX();
      slideTo(far, field);
      continue;
    }
    const float at = paddle.getPositionX();
    if (lifted) {
      finger.y = kLaunchY;
      driver_.touchDown(finger);
      lifted = false;
      continue;
    }
    // A riding rocket, sent up the fullest column while the next ball leaves the time.
    if (game->isRocketOn()) {
      auto* rocket = dynamic_cast<PropElement*>(game->getChildByTag(MiniGameBreakOutScene::kRocketTag));
      if (rocket != nullptr && rocket->rocketState == PropElement::kRiding) {
        const float column =
            field.bestColumn(driver_.findAllByClass<Brick>(), rocket->getContentSize().width);
        const int needed = slideFrames(at, column) + kLaunchFrames + slideFrames(column, next.x);
        if (!coming || needed < next.frames) {
          if (std::fabs(column - at) < 0.5f) {
            driver_.touchUp(finger);
            lifted = true;
          } else {
            slideTo(column, field);
          }
          continue;
        }
      }
    }
    // A falling pick-up, caught when the paddle is back under the next ball in time.
    bool caught = false;
    for (PropElement* pickup : {game->extraBallPickup(), game->rocketPickup()}) {
      int first = 0, last = 0;
      if (!field.catchWindow(*pickup, first, last)) continue;
      const float x = pickup->getPositionX();
      const int there = std::max(first, slideFrames(at, x));
      if (there > last || (coming && there + slideFrames(x, next.x) > next.frames)) continue;
      const float reach = field.reach(*pickup) - 1;
      slideTo(std::clamp(at, x - reach, x + reach), field);
      caught = true;
      break;
    }
    if (caught) continue;
    slideTo(next.x, field);
  }
  driver_.touchUp(finger);
  for (int i = 0; i < frameLimit && game->gameState() != 2; ++i) driver_.step();
  return game->gameState() == 2;
}
