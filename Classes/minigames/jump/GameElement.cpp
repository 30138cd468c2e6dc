/*
 * Builds the column's platforms and clouds and updates them against the shared play's jumper. Both
 * kinds stand still unless the play is running and the jumper is flying. A platform ends by
 * bouncing the jumper or by being left behind, while a cloud is moved back above him and reused.
 */
#include "minigames/jump/GameElement.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Random.h"
#include "minigames/jump/JumpPlay.h"
#include "minigames/jump/Jumper.h"
#include "minigames/shell/MiniGameUtil.h"

GameElement* GameElement::create(const char* file, int kind) {
  return engine::createAutoreleased<GameElement>([&](GameElement* e) { return e->initElement(file, kind); });
}

bool GameElement::initElement(const char* file, int kind) {
  if (!init()) return false;
  picture_ = engine::Sprite::create(MiniGameUtil::getJumpPath(file));
  if (picture_ == nullptr) return false;
  picture_->setPosition(engine::Vec2(0, 0));
  addChild(picture_);
  setContentSize(picture_->getContentSize());
  kind_ = kind;
  return true;
}

void GameElement::update(float) {
  if (kind_ == kPlatform) {
    propUpdate();
  } else {
    cloudUpdate();
  }
}

void GameElement::propUpdate() {
  if (play_ == nullptr || play_->state != 0) return;
  Jumper* jumper = play_->jumper;
  if (jumper == nullptr || jumper->jumpState() != Jumper::kFlying) return;
  const engine::Vec2 at = getPosition();
  const engine::Vec2 him = jumper->getPosition();
  const float height = play_->layerSize.height;
  if (at.y < him.y - 0.8f * height) {
    removeFromParentAndCleanup(true);
    // Removal may free this element, so nothing of it is touched afterwards.
    return;
  }
  const engine::Size mine = picture_->getContentSize();
  const engine::Size his = jumper->picture()->getContentSize();
  // Both positions are taken as centres: widths of 60 and 40 meet only when the centres are less
  // than 50 apart in x, and the heights must overlap too.
  if (std::fabs(him.x - at.x) >= (mine.width + his.width) / 2 ||
      std::fabs(him.y - at.y) >= (mine.height + his.height) / 2)
    return;
  jumper->bounceOffPlatform();
  removeFromParentAndCleanup(true);
}

void GameElement::cloudUpdate() {
  if (play_ == nullptr || play_->state != 0) return;
  Jumper* jumper = play_->jumper;
  if (jumper == nullptr || jumper->jumpState() != Jumper::kFlying) return;
  const engine::Size size = play_->layerSize;
  engine::Random& random = engine::Random::instance();
  const float y = getPositionY();
  if (y < jumper->getPositionY() - 0.6f * size.height) {
    const float x = random.nextFloat() * size.width * 0.4f + size.width * 0.3f;
    // With a layer height of 1000 and the jumper at 2000, a cloud at 1390 goes to 2590 plus a
    // random share of the width.
    setPosition(engine::Vec2(x, y + random.nextFloat() * size.width * 0.5f + 1.2f * size.height));
  } else if (jumper->getPositionY() >= 0.5f * size.height) {
    // Moving at half the jumper's speed makes a cloud seem farther away; it also sinks when he
    // falls.
    setPositionY(y + jumper->ySpeed() / 2);
  }
}
