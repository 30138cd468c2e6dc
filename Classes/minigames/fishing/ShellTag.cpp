/*
 * Advances a shell one step per update: it lies until hooked or timed out, and then either follows
 * the hook, flies to the boat and scores, or fades out. It reads and changes the hook, reel and
 * count members of its parent scene, so without that parent it does nothing. Both endings lower
 * the shell count before the shell is removed.
 */
#include "minigames/fishing/ShellTag.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "minigames/fishing/MiniGameFishingScene.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

constexpr float kFade = 1.5f;
constexpr float kFlightEndScale = 0.2f;

}  // namespace

ShellTag* ShellTag::create(const std::string& file) {
  return engine::createAutoreleased<ShellTag>([&](ShellTag* shell) { return shell->initWithFile(file); });
}

MiniGameFishingScene* ShellTag::game() const { return dynamic_cast<MiniGameFishingScene*>(getParent()); }

void ShellTag::update(float /*dt*/) {
  MiniGameFishingScene* scene = game();
  if (scene == nullptr) return;
  switch (catchState) {
    case kLying:
      ++age;
      if (age >= lifetime) {
        stopAllActions();
        runAction(engine::FadeOut::create(kFade));
        catchState = kFading;
        age = 0;
        return;
      }
      if (age == kOpensAt) {
        stopAllActions();
        if (engine::Animation* open = engine::Animation::create()) {
          for (int n : {1, 2, 3, 2, 1})
            open->addSpriteFrameWithFile(
                MiniGameUtil::getFishingPath(("beike" + std::to_string(n) + ".png").c_str()));
          open->setDelayPerUnit(0.5f);
          runAction(engine::RepeatForever::create(engine::Animate::create(open)));
        }
        // Stopping the actions may have cut a fade-in short, so the opacity is forced to full.
        setOpacity(255);
      }
      // States above 1 are casting and reeling, so a hook on its way back can still catch.
      if (scene->hookState > 1 && !scene->catchOnLine && scene->gameState == 0 && age >= kOpensAt &&
          getBoundingBox().intersectsRect(scene->hook->getBoundingBox())) {
        scene->catchOnLine = true;
        catchState = kHooked;
        scene->hookState = 3;
        scene->reelSpeed = static_cast<float>(scene->scaleFactor);
        scene->playSoundLagan();
      }
      return;
    case kHooked:
      if (scene->hookState == 3) {
        setPosition(scene->hook->getPosition());
        return;
      }
      catchState = kFlying;
      scene->flyToBoat(this, kFlightEndScale);
      return;
    case kFlying:
      if (getPosition() != scene->boatPoint) return;
      --scene->shellCount;
      // The local scene pointer is still needed for landed(); after removal game() would find no
      // parent.
      removeFromParent();
      scene->landed(kPoints);
      return;
    case kFading:
      // At 60 frames a second, 90 frames match the 1.5 s fade-out.
      if (++age < kOpensAt) return;
      stopAllActions();
      --scene->shellCount;
      removeFromParent();
      return;
    default:
      return;
  }
}
