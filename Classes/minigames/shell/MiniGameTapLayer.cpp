/*
 * Builds a looping finger animation on a blocking pop layer, then polls that layer's isTouched on
 * each update instead of handling touches itself. The first update that finds it set stops the
 * polling, calls the delegate and removes the overlay.
 */
#include "minigames/shell/MiniGameTapLayer.h"

#include <vector>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGameTapLayerFinishedDelegate.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

constexpr uint8_t kHalfDim = 128;
constexpr float kFingerFrameTime = 0.1f;

}  // namespace

MiniGameTapLayer* MiniGameTapLayer::create(MiniGameTapLayerFinishedDelegate* delegate) {
  return engine::createAutoreleased<MiniGameTapLayer>([delegate](MiniGameTapLayer* l) {
    if (!l->init()) return false;
    l->setDelegate(delegate);
    return true;
  });
}

engine::Node* MiniGameTapLayer::scene(MiniGameTapLayerFinishedDelegate* delegate) {
  MiniGameTapLayer* overlay = create(nullptr);
  engine::Node* holder = MiniGameUtil::holdInScene(overlay, 1);
  // holdInScene gives null for a null overlay, so this check also guards the call on overlay.
  if (holder != nullptr) overlay->setDelegate(delegate);
  return holder;
}

bool MiniGameTapLayer::init() {
  using namespace engine;
  QKAD::showAD(true);
  if (!Layer::init()) return false;
  popLayer_ = MINIGAMEUI::MiniGamePopLayer::createBlocker(this);
  Sprite* finger = MiniGameUtil::sprite("shouzhi1.png");
  if (popLayer_ == nullptr || finger == nullptr) return false;
  popLayer_->setOpacity(kHalfDim);
  finger->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  popLayer_->addChild(finger);
  // Both frames are cut to the size of shouzhi1.png, so shouzhi2.png needs to be at least that
  // large. At 0.1 s a frame, one tap cycle lasts 0.2 s.
  const Size size = finger->getContentSize();
  std::vector<SpriteFrame*> frames;
  for (const char* file : {"shouzhi1.png", "shouzhi2.png"})
    frames.push_back(
        SpriteFrame::create(MiniGameUtil::getUICommonPath(file), Rect(0, 0, size.width, size.height)));
  if (Animation* tapping = Animation::createWithSpriteFrames(frames, kFingerFrameTime))
    finger->runAction(RepeatForever::create(Animate::create(tapping)));
  // Scheduled last: update reads popLayer_ without a null check, and the returns above leave
  // before this point when it is missing.
  scheduleUpdate();
  return true;
}

void MiniGameTapLayer::update(float /*dt*/) {
  if (!popLayer_->isTouched) return;
  engine::RefPtr<MiniGameTapLayer> keep(this);  // goStart may rebuild the scene
  // Stopped before goStart runs, so that isTouched, which stays set, cannot start the game twice.
  unscheduleUpdate();
  if (delegate_ != nullptr) delegate_->goStart();
  close();
}

void MiniGameTapLayer::close() { removeFromParentAndCleanup(true); }
