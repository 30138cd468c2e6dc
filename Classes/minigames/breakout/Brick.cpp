/*
 * Lets each brick look for its own end once a frame: first against the balls in play, then against
 * a flying rocket. Either way it reports to the scene, which keeps the score and the number of
 * bricks left, and removes itself. A ball's hit may also release one of the scene's two reusable
 * pick-ups.
 */
#include "minigames/breakout/Brick.h"

#include <string>

#include "minigames/breakout/Ball.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/breakout/PropElement.h"
#include "minigames/shell/MiniGameUtil.h"

Brick* Brick::create(int colour) {
  const std::string file =
      MiniGameUtil::getBreakOutPath(("zhuankuai" + std::to_string(colour) + ".png").c_str());
  return engine::createAutoreleased<Brick>([&](Brick* b) { return b->initWithFile(file); });
}

void Brick::update(float) {
  auto* field = dynamic_cast<MiniGameBreakOutScene*>(getParent());
  if (field == nullptr) return;
  if (field->gameState() == 0) {
    const float half = field->brickSize_.height / 2;
    for (Ball* ball : field->liveBalls()) {
      if (!getBoundingBox().intersectsRect(ball->getBoundingBox())) continue;
      const float y = ball->getPositionY();
      // A ball whose centre is above or below the brick's band has hit its top or bottom;
      // otherwise it came from the side. For a brick 20 high at y 500, a ball at 512 turns
      // vertically and one at 505 horizontally.
      if (y > getPositionY() + half || y < getPositionY() - half) {
        ball->verticalSpeed = -ball->verticalSpeed;
      } else {
        ball->horizontalSpeed = -ball->horizontalSpeed;
      }
      // The drop needs the brick's parent and position, so it comes before the removal. After the
      // removal the brick must not be used again, hence the return, which also leaves the
      // remaining balls unreflected.
      CreateProp();
      field->brickDestroyed();
      removeFromParentAndCleanup(true);
      return;
    }
  }
  HitRockrt();
}

void Brick::CreateProp() {
  auto* field = dynamic_cast<MiniGameBreakOutScene*>(getParent());
  if (field == nullptr) return;
  const engine::Vec2 p = getPosition();
  if (p.y >= field->dropLine_ || (field->extraBallsLeft_ <= 0 && field->rocketsLeft_ <= 0)) return;
  // Rolls 0 to 60 drop nothing. With both kinds in stock, 61 to 75 choose the rocket and 76 to 99
  // the extra ball, so 15 and 24 chances in 100.
  const int r = createRandomInt(0, 99);
  if (r <= 60) return;
  PropElement* extra = field->extraBallPickup_;
  PropElement* rocket = field->rocketPickup_;
  // There is a single node for each kind of pick-up, so one that is still falling can't be dropped
  // again. A rocket pick-up also waits until the rocket on the field is gone.
  if (extra->falling && (rocket->falling || field->rocketOn_)) return;
  enum { kNone, kExtra, kRocket } choice = kNone;
  if (field->extraBallsLeft_ > 0 && field->rocketsLeft_ > 0) {
    choice = r <= 75 ? kRocket : kExtra;
  } else if (field->extraBallsLeft_ > 0) {
    choice = kExtra;
  } else if (field->rocketsLeft_ > 0) {
    choice = kRocket;
  }
  // A choice that is busy gives way to the other kind if that is free and in stock: a roll of 80
  // while the extra ball is falling drops the rocket instead.
  if (choice == kExtra && extra->falling) {
    choice = !rocket->falling && field->rocketsLeft_ > 0 ? kRocket : kNone;
  } else if (choice == kRocket && (rocket->falling || field->rocketOn_)) {
    choice = !extra->falling && field->extraBallsLeft_ > 0 ? kExtra : kNone;
  }
  if (choice == kNone) return;
  PropElement* drop = choice == kExtra ? extra : rocket;
  drop->setPosition(p);
  drop->setVisible(true);
  drop->falling = true;
  drop->speed = dynamicValue(1.5f);
  // The stock shrinks at the drop, whether or not the paddle catches the pick-up.
  if (choice == kExtra) {
    --field->extraBallsLeft_;
  } else {
    --field->rocketsLeft_;
  }
}

// The rocket is neither stopped nor turned, so it can clear several bricks on its way. Its hits
// drop no pick-ups, and while it rides on the paddle it destroys nothing.
void Brick::HitRockrt() {
  auto* field = dynamic_cast<MiniGameBreakOutScene*>(getParent());
  if (field == nullptr || field->gameState() != 0 || !field->rocketOn_) return;
  auto* rocket = dynamic_cast<PropElement*>(field->getChildByTag(MiniGameBreakOutScene::kRocketTag));
  if (rocket == nullptr || rocket->rocketState != PropElement::kFlying) return;
  if (!getBoundingBox().intersectsRect(rocket->getBoundingBox())) return;
  field->brickDestroyed();
  removeFromParentAndCleanup(true);
}
