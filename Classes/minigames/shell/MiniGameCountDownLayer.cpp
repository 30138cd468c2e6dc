/*
 * Plays the countdown as a chain of actions on one sprite, with no timer of its own. showStep()
 * grows and fades the current picture for a second, and the callback at the end of that action
 * starts the next step or, after the last, calls finish(). The first step starts inside init(),
 * before scene() sets the delegate; that works because the delegate is not read until the chain
 * has ended.
 */
#include "minigames/shell/MiniGameCountDownLayer.h"

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/services/AudioEngine.h"
#include "minigames/shell/MiniGameCountDownFinishedDelegate.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

struct Step {
  const char* picture;
  const char* sound;
};
constexpr Step kSteps[] = {
    {"daojishi_3.png", "Common_countdown.mp3"},
    {"daojishi_2.png", "Common_countdown.mp3"},
    {"daojishi_1.png", "Common_countdown.mp3"},
    {"GO.png", "Common_countdown_go.mp3"},
};
// Must equal the number of rows above: a larger value would read past the table, a smaller one
// would drop GO.
constexpr int kStepCount = 4;
constexpr float kStepTime = 1.0f;
constexpr float kSmall = 0.5f;
constexpr float kLarge = 1.5f;

}  // namespace

MiniGameCountDownLayer* MiniGameCountDownLayer::create() {
  return engine::createAutoreleased<MiniGameCountDownLayer>();
}

engine::Node* MiniGameCountDownLayer::scene(MiniGameCountDownFinishedDelegate* delegate) {
  MiniGameCountDownLayer* overlay = create();
  if (overlay != nullptr) overlay->setDelegate(delegate);
  return MiniGameUtil::holdInScene(overlay, 1);
}

bool MiniGameCountDownLayer::init() {
  QKAD::showAD(true);
  if (!engine::Layer::init()) return false;
  popLayer_ = MINIGAMEUI::MiniGamePopLayer::createBlocker(this);
  number_ = MiniGameUtil::sprite(kSteps[0].picture);
  if (popLayer_ == nullptr || number_ == nullptr) return false;
  number_->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  popLayer_->addChild(number_);
  showStep(0);
  return true;
}

void MiniGameCountDownLayer::showStep(int step) {
  using namespace engine;
  // Step 0 keeps the picture the sprite was made with in init().
  if (step > 0) {
    // Cut at the first picture's size, as every countdown picture is drawn.
    const Size size = number_->getContentSize();
    const std::string path = MiniGameUtil::getUICommonPath(kSteps[step].picture);
    number_->setDisplayFrame(SpriteFrame::create(path, Rect(0, 0, size.width, size.height)));
  }
  // The step before left the sprite at scale 1.5 and fully transparent, so both are reset.
  number_->setScale(kSmall);
  number_->setOpacity(255);
  // `step` is captured by value because the callback runs long after this call has returned.
  CallFunc* next = CallFunc::create([this, step] {
    if (step + 1 < kStepCount) {
      showStep(step + 1);
    } else {
      finish();
    }
  });
  number_->runAction(
      Sequence::create(Spawn::create(ScaleTo::create(kStepTime, kLarge), FadeOut::create(kStepTime)), next));
  AudioEngine::getInstance()->playEffect(kSteps[step].sound);
}

void MiniGameCountDownLayer::finish() {
  engine::RefPtr<MiniGameCountDownLayer> keep(this);  // goStart may rebuild the scene
  // Without a delegate the countdown still runs and closes.
  if (delegate_ != nullptr) delegate_->goStart();
  close();
}

void MiniGameCountDownLayer::close() { removeFromParentAndCleanup(true); }
