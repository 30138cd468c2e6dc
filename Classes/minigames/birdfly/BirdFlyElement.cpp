/*
 * Runs two kinds of behaviour from one update. Hearts, balloons and storms test themselves against
 * the bird and change the shared time limit or the bird's speed; clouds and hills are moved ahead
 * again once they have left the screen on the left. Both stand still unless play is on and the
 * bird is flying.
 */
#include "minigames/birdfly/BirdFlyElement.h"

#include <cmath>

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "minigames/birdfly/Bird.h"
#include "minigames/birdfly/BirdFlyPlay.h"
#include "minigames/shell/MiniGameUtil.h"

BirdFlyElement* BirdFlyElement::create(int kind) {
  BirdFlyElement* element = engine::createAutoreleased<BirdFlyElement>();
  if (element != nullptr) element->kind_ = kind;
  return element;
}

// The picture's size drives the meeting and off-screen tests, so an element without one does
// nothing in update.
void BirdFlyElement::setPicture(engine::Sprite* picture) {
  if (picture == nullptr) return;
  picture_ = picture;
  addChild(picture_);
}

// The bird is used without a null check, so the world must have filled play_->bird before such an
// element updates. The xSpeed test also stops further meetings once a storm has struck, which
// matters because that storm stays in place.
void BirdFlyElement::update(float) {
  if (kind_ == kCloud || kind_ == kHill) {
    CloudAndGrassProcess();
    return;
  }
  if (play_ == nullptr || picture_ == nullptr) return;
  Bird* bird = play_->bird;
  if (play_->state != 0 || bird->state() != Bird::kFlying || bird->xSpeed() <= 0) return;
  MoveProcess();
  const engine::Size mine = picture_->getContentSize();
  const float w = kMiniGameSizeDevice.width;
  // Drops an element left far behind: with w 640 and a picture 100 wide, once the bird is more
  // than 370 past it. The return is needed because removal may destroy the element.
  if (bird->getPositionX() - (w + mine.width) / 2 > getPositionX()) {
    removeFromParentAndCleanup(true);
    return;
  }
  const engine::Size his = play_->birdSize;
  const float dx = std::fabs(getPositionX() - bird->getPositionX());
  const float dy = std::fabs(getPositionY() - bird->getPositionY());
  // Scales the box test: for widths 100 and 60 a heart is met within 80 of the bird's centre, the
  // others only within 56, so a graze does not count.
  const float share = kind_ == kHeart ? 1.0f : 0.7f;
  if (dx < share * (mine.width + his.width) / 2 && dy < share * (mine.height + his.height) / 2) hit();
}

// Relies on the order of Kind to leave hearts out. Rising starts only within 1.4 screen widths, so
// that a balloon made far ahead has not climbed away before the bird comes near.
void BirdFlyElement::MoveProcess() {
  if (kind_ < kTimeBalloon || kind_ > kStorm) return;
  if (convertToWorldSpace(engine::Vec2()).x < 1.4f * kMiniGameSizeDevice.width)
    setPositionY(getPositionY() + verticalSpeed_);
}

void BirdFlyElement::hit() {
  Bird* bird = play_->bird;
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  switch (kind_) {
    case kHeart:
      play_->timeLimit += 180;
      audio->playEffect("WhackBoo_time.mp3");
      showLabel("add3.png");
      break;
    case kTimeBalloon:
      bird->setYSpeed(dynamicValue(9));
      play_->timeLimit += 60;
      audio->playEffect("WhackBoo_normal.mp3");
      showLabel("add1.png");
      break;
    case kThiefBalloon:
      bird->setYSpeed(dynamicValue(9));
      play_->timeLimit -= 180;
      audio->playEffect("WhackBoo_baohu.mp3");
      showLabel("reduce3.png");
      break;
    // The storm does not end play itself. It takes away the climb and the forward speed, so the
    // bird falls straight down until comfirmGameOver finds it at the floor.
    default: {
      play_->stopFlight();
      bird->body()->stopAllActions();
      if (engine::Texture2D* struck =
              engine::TextureCache::getInstance()->addImage(MiniGameUtil::getBirdFlyPath("n4.png")))
        bird->body()->setTexture(struck);
      if (engine::Sprite* bolt = engine::Sprite::create(MiniGameUtil::getBirdFlyPath("dian1.png"))) {
        bolt->setPosition(bird->getPosition());
        bird->getParent()->addChild(bolt, 2);
        if (engine::Animation* frames = engine::Animation::create()) {
          for (const char* file : {"dian1.png", "dian2.png", "dian1.png", "dian2.png"})
            frames->addSpriteFrameWithFile(MiniGameUtil::getBirdFlyPath(file));
          frames->setDelayPerUnit(0.1f);
          bolt->runAction(
              engine::Sequence::create(engine::Animate::create(frames), engine::FadeOut::create(0.2f)));
        }
      }
      bird->setXSpeed(0);
      audio->playEffect("WhackBoo_boom.mp3");
      return;  // a storm cloud stays
    }
  }
  // Must follow showLabel, which still needs the element's parent to work out the label's place.
  removeFromParentAndCleanup(true);
}

// The label is added to the running scene, not the world, so it neither scrolls with the camera
// nor vanishes with the element. Its place is therefore converted through world coordinates.
void BirdFlyElement::showLabel(const char* file) {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  engine::Sprite* label = engine::Sprite::create(MiniGameUtil::getBirdFlyPath(file));
  if (scene == nullptr || label == nullptr) return;
  label->setPosition(scene->convertToNodeSpace(getParent()->convertToWorldSpace(getPosition())));
  scene->addChild(label, 2);
  label->runAction(engine::Sequence::create(engine::MoveBy::create(0.3f, engine::Vec2(0, dynamicValue(60))),
                                            engine::FadeOut::create(0.3f)));
}

// Waits until the whole picture is left of the screen, then sets it half to one screen width
// beyond the last of its kind: at width 640 and lastCloudX 1000, somewhere from 1320 to 1640.
void BirdFlyElement::CloudAndGrassProcess() {
  if (play_ == nullptr || picture_ == nullptr || play_->state != 0 || play_->bird == nullptr ||
      play_->bird->state() != Bird::kFlying)
    return;
  if (convertToWorldSpace(engine::Vec2()).x >= -picture_->getContentSize().width / 2) return;
  const engine::Size size = kMiniGameSizeDevice;
  const int step = createRandomInt(static_cast<int>(0.5f * size.width), static_cast<int>(size.width));
  if (kind_ == kCloud) {
    const float x = play_->lastCloudX + step;
    // Stored so that the next cloud to be moved lands beyond this one.
    play_->lastCloudX = x;
    setPosition(engine::Vec2(
        x, createRandomInt(static_cast<int>(0.4f * size.height), static_cast<int>(0.6f * size.height))));
  } else {
    const float x = play_->lastHillX + step;
    play_->lastHillX = x;
    setPosition(engine::Vec2(x, 0));
  }
}
