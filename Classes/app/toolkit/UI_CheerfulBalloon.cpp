/*
 * Builds and flies a short balloon celebration from one constant table. Creation plays the cheer,
 * then one pass makes the sprites as children of the pop layer and a second gives each its delayed
 * flight. Every flight ends in the same callback, which removes the balloon and raises a shared
 * counter. When that counter reaches the table's size, a delegate that has been set is told and
 * the pop layer is taken down.
 */
#include "app/toolkit/UI_CheerfulBalloon.h"

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"

namespace {

constexpr int kBalloonCount = 4;

struct Balloon {
  const char* firstPicture;
  const char* secondPicture;
  float startX;  // share of the design width
  float delay;   // seconds before rising
  float rise;    // seconds to leave the screen
};

constexpr Balloon kBalloons[kBalloonCount] = {
    {"common/ui_qiqiu_1.png", "common/ui_qiqiu_2.png", 0.14f, 0.5f, 1.0f},
    {"common/ui_qiqiu_3.png", "common/ui_qiqiu_4.png", 0.35f, 0.7f, 0.8f},
    {"common/ui_qiqiu_5.png", "common/ui_qiqiu_6.png", 0.6f, 0.4f, 0.9f},
    {"common/ui_qiqiu_7.png", "common/ui_qiqiu_8.png", 0.86f, 0.6f, 1.1f},
};

}  // namespace

UI_CheerfulBalloon* UI_CheerfulBalloon::create() { return engine::createAutoreleased<UI_CheerfulBalloon>(); }

bool UI_CheerfulBalloon::init() {
  if (!engine::Layer::init()) return false;
  delegate_ = nullptr;
  const float w = kSizeDevice.width;
  const float h = kSizeDevice.height;

  popLayer_ = QZUI::QZPopLayer::create();
  if (popLayer_ == nullptr) {
    engine::logError("UI_CheerfulBalloon: the pop layer could not be made");
    return false;
  }
  popLayer_->setIsSelfDismiss(false);
  addChild(popLayer_);
  finishedCount_ = 0;

  engine::AudioEngine::getInstance()->playEffect("cheer.mp3", false, 1.0f, 0.0f, 1.0f);

  engine::Sprite* sprites[kBalloonCount] = {};
  for (int i = 0; i < kBalloonCount; ++i) {
    const Balloon& b = kBalloons[i];
    engine::Sprite* sprite = engine::Sprite::create(b.firstPicture);
    if (sprite == nullptr) {
      // An empty stand-in keeps the timing, so the delegate is still told on time.
      engine::logError("UI_CheerfulBalloon: balloon picture %s not found", b.firstPicture);
      sprite = engine::Sprite::create();
      if (sprite == nullptr) return false;
    }
    popLayer_->addChild(sprite);
    // With the anchor at the top middle, y = -100 puts the balloon's upper edge 100 units below
    // the screen, so the whole picture starts out of sight.
    sprite->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    sprite->setPosition(b.startX * w, -100);
    engine::Animation* animation = engine::Animation::create();
    if (animation != nullptr) {
      animation->addSpriteFrameWithFile(b.firstPicture);
      animation->addSpriteFrameWithFile(b.secondPicture);
      animation->setDelayPerUnit(0.1f);
      animation->setRestoreOriginalFrame(false);
      // An empty loop would spin forever in one step.
      if (!animation->getFrames().empty())
        sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }
    sprites[i] = sprite;
  }

  for (int i = 0; i < kBalloonCount; ++i) {
    const Balloon& b = kBalloons[i];
    engine::Sprite* sprite = sprites[i];
    // The target is for the upper edge too: with a height of 768 and a picture 300 high it is
    // 1068, which leaves the lower edge at 768, just off the screen.
    const engine::Vec2 top(sprite->getPositionX(), h + sprite->getContentSize().height);
    sprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(b.delay), engine::MoveTo::create(b.rise, top),
        engine::CallFuncN::create(this, &UI_CheerfulBalloon::cheerfulBalloonActionEndCallback), nullptr));
  }
  return true;
}

void UI_CheerfulBalloon::setCheerfulBalloonDelegate(UI_CheerfulBalloonDelegate* delegate) {
  delegate_ = delegate;
}

void UI_CheerfulBalloon::cheerfulBalloonActionEndCallback(engine::Node* node) {
  // Cleanup also stops the endless picture animation, which would otherwise still belong to the
  // sprite.
  if (node != nullptr) node->removeFromParentAndCleanup(true);
  ++finishedCount_;
  if (finishedCount_ == kBalloonCount && delegate_ != nullptr) {
    delegate_->CheerfulBalloonActionEnd();
    if (popLayer_ != nullptr) {
      popLayer_->removeFromParentAndCleanup(true);
      popLayer_ = nullptr;
    }
  }
}
