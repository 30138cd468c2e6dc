/*
 * Ends a bubble's life, while its creator supplies the rise and the top height.
 */
#include "minigames/fishing/BubbleTag.h"

#include "engine/actions/Actions.h"

namespace {

constexpr int kFadeFrames = 60;

}  // namespace

BubbleTag* BubbleTag::create(const std::string& file) {
  return engine::createAutoreleased<BubbleTag>([&](BubbleTag* bubble) { return bubble->initWithFile(file); });
}

void BubbleTag::update(float /*dt*/) {
  if (bubbleState == 0) {
    if (getPositionY() < topY) return;
    // The rise repeats for ever, so it must be stopped before fading.
    stopAllActions();
    bubbleState = 1;
    fadeFrames = 0;
    runAction(engine::FadeOut::create(1.f));
    return;
  }
  if (++fadeFrames >= kFadeFrames) removeFromParent();
}
