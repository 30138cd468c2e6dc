/*
 * Drives two kinds of thing with one update: pick-ups that fall until the paddle catches them, and
 * the rocket that a caught pick-up puts on the paddle. Bricks start a fall by setting falling and
 * speed; a touch launches the rocket by changing rocketState.
 */
#include "minigames/breakout/PropElement.h"

#include "app/GameSizes.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/breakout/Plate.h"
#include "minigames/shell/MiniGameUtil.h"

PropElement* PropElement::create(const char* file, int kind) {
  PropElement* element = engine::createAutoreleased<PropElement>(
      [&](PropElement* e) { return e->initWithFile(MiniGameUtil::getBreakOutPath(file)); });
  if (element != nullptr) element->kind = kind;
  return element;
}

void PropElement::update(float) {
  RocketProcess();
  auto* field = dynamic_cast<MiniGameBreakOutScene*>(getParent());
  if (field == nullptr || !falling || field->ballsInPlay_ <= 0) return;
  const float was = getPositionY();
  setPositionY(was - speed);
  Plate* paddle = field->paddle_;
  // The height before this step decides whether the catch counts: with a paddle 40 high, a pick-up
  // that was at 32 or lower is no longer caught, even if the paddle slides over it.
  if (!getBoundingBox().intersectsRect(paddle->getBoundingBox()) || was <= 0.8f * field->paddleSize_.height)
    return;
  // Clearing this frees the node for another drop.
  falling = false;
  setVisible(false);
  if (kind == kExtraBall) {
    field->AddBallToScene();
  } else if (kind == kRocketPickup) {
    field->addRocket();
  }
}

void PropElement::RocketProcess() {
  if (kind != kRocket || rocketState < kRiding) return;
  auto* field = dynamic_cast<MiniGameBreakOutScene*>(getParent());
  if (field == nullptr || field->gameState() != 0) return;
  if (rocketState == kRiding) {
    setPositionX(field->paddle_->getPositionX());
  } else if (getPositionY() > field->topEdge_ + 0.1f * kMiniGameSizeDevice.height) {
    field->rocketOn_ = false;
    removeFromParentAndCleanup(true);
  } else {
    setPositionY(getPositionY() + speed);
  }
}
