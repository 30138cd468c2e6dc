/*
 * Moves a ball by its two speeds once a frame, whatever the frame's length, and turns it round at
 * the top and side edges held by the parent scene. A ball that sinks into the floor bar is lost
 * and no longer moves.
 */
#include "minigames/breakout/Ball.h"

#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/shell/MiniGameUtil.h"

Ball* Ball::create() {
  return engine::createAutoreleased<Ball>(
      [](Ball* b) { return b->initWithFile(MiniGameUtil::getBreakOutPath("qiu.png")); });
}

MiniGameBreakOutScene* Ball::game() const { return dynamic_cast<MiniGameBreakOutScene*>(getParent()); }

void Ball::update(float) { SetBallPostion(); }

// Takes one off the scene's count of balls, so it must run once per ball; the callers see to that
// by passing over balls already marked lost.
void Ball::lose() {
  lost = true;
  setVisible(false);
  if (MiniGameBreakOutScene* field = game()) --field->ballsInPlay_;
}

void Ball::SetBallPostion() {
  MiniGameBreakOutScene* field = game();
  if (field == nullptr || field->gameState_ != 0 || lost) return;
  const engine::Size size = field->ballSize_;
  float x = getPositionX();
  float y = getPositionY();
  // The next position is tested before the move, so the ball stops flush with the edge. With the
  // edge at 900, a ball 20 high at 888 and speed 4, 892 is past 890: y becomes 890 and the speed
  // -4.
  if (y + verticalSpeed > field->topEdge_ - size.height / 2) {
    y = field->topEdge_ - size.height / 2;
    verticalSpeed = -verticalSpeed;
  } else {
    y += verticalSpeed;
  }
  if (x + horizontalSpeed < field->leftEdge_ + size.width / 2) {
    x = field->leftEdge_ + size.width / 2;
    horizontalSpeed = -horizontalSpeed;
  } else if (x + horizontalSpeed > field->rightEdge_ - size.width / 2) {
    x = field->rightEdge_ - size.width / 2;
    horizontalSpeed = -horizontalSpeed;
  } else {
    x += horizontalSpeed;
  }
  if (y < field->wallBarSize_.height) lose();
  setPosition(engine::Vec2(x, y));
}
