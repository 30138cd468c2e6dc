/*
 * Checks the balls in play against the paddle once a frame and sends each one it touches back or
 * out of play, judged by the height of the ball's centre.
 */
#include "minigames/breakout/Plate.h"

#include "minigames/breakout/Ball.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/shell/MiniGameUtil.h"

Plate* Plate::create() {
  return engine::createAutoreleased<Plate>(
      [](Plate* p) { return p->initWithFile(MiniGameUtil::getBreakOutPath("hengtiao.png")); });
}

void Plate::update(float) {
  auto* field = dynamic_cast<MiniGameBreakOutScene*>(getParent());
  if (field == nullptr || field->gameState() != 0) return;
  const float top = getPositionY() + getContentSize().height / 2;
  for (Ball* ball : field->liveBalls()) {
    if (!getBoundingBox().intersectsRect(ball->getBoundingBox())) continue;
    if (ball->getPositionY() > top) {
      ball->verticalSpeed = -ball->verticalSpeed;
      // Lifts the ball by a tenth of its height to part it from the paddle, since an overlap in
      // the next frame would flip its speed again.
      ball->setPositionY(ball->getPositionY() + 0.1f * ball->getContentSize().height);
    } else {
      ball->lose();
    }
  }
}
