/*
 * Times a soak by the length of an action sequence, not by a timer. clock_ links the three calls:
 * show sets it, slideOut needs it to have something to move, and only remove clears it, so a
 * second soak can start only after remove.
 */
#include "treatments/frame/TreatmentSoakClock.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

bool TreatmentSoakClock::show(engine::Node* layer, float y, const std::function<void(engine::Node*)>& atEnd) {
  using namespace engine;
  if (clock_ != nullptr || layer == nullptr) return false;
  clock_ = Sprite::create("biao.png");
  if (clock_ == nullptr) {
    // Without the clock the soak would never end.
    logError("TreatmentSoakClock: no soak clock picture; the soak ends at once");
    atEnd(nullptr);
    return true;
  }
  const float w = clock_->getContentSize().width;
  clock_->setPosition(-0.6f * w, y);
  layer->addChild(clock_, 11, kClockTag);
  // The slide runs on the clock and the turn on its child, so both start together and the soak
  // lasts 3 s, not 3.2 s.
  clock_->runAction(MoveTo::create(0.2f, Vec2(0.6f * w, y)));
  CallFuncN* end = CallFuncN::create(atEnd);
  if (Sprite* hand = Sprite::create("biaozhizheng1.png")) {
    hand->setAnchorPoint(Vec2(0.5f, 0));
    hand->setPosition(w * 0.5f, clock_->getContentSize().height * 0.5f);
    clock_->addChild(hand, 1, 1);
    hand->runAction(Sequence::create(RotateBy::create(3.0f, 720), end, nullptr));
  } else {
    // Without the hand, the clock waits the same 3 s and is itself the node that atEnd receives.
    clock_->runAction(Sequence::create(DelayTime::create(3.0f), end, nullptr));
  }
  return true;
}

void TreatmentSoakClock::slideOut(const std::function<void(engine::Node*)>& afterOut) {
  using namespace engine;
  if (clock_ == nullptr) {
    afterOut(nullptr);
    return;
  }
  const float w = clock_->getContentSize().width;
  clock_->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(-w, clock_->getPositionY())),
                                     CallFuncN::create(afterOut), nullptr));
}

void TreatmentSoakClock::remove() {
  if (clock_ == nullptr) return;
  clock_->runAction(engine::RemoveSelf::create(true));
  // Cleared at once, so show accepts a new clock while the old node is still leaving.
  clock_ = nullptr;
}
