/*
 * Drives one fish through swimming, hooked and flying, one step of logic per frame. The fish works
 * directly on the game's state: a bite takes the line and starts the reel, and the end of the
 * reel, seen through hookState, starts the flight. Leaving the screen or landing first adds a
 * replacement, which keeps up the number of fish.
 */
#include "minigames/fishing/FishTag.h"

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "minigames/fishing/MiniGameFishingScene.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

constexpr float kFlightEndScale = 0.1f;
constexpr int kSpecialFrames = 300;  // the 5 s a special fish gives

}  // namespace

FishTag* FishTag::create(const std::string& file) {
  return engine::createAutoreleased<FishTag>([&](FishTag* fish) { return fish->initWithFile(file); });
}

MiniGameFishingScene* FishTag::game() const { return dynamic_cast<MiniGameFishingScene*>(getParent()); }

void FishTag::update(float /*dt*/) {
  MiniGameFishingScene* scene = game();
  if (scene == nullptr) return;
  switch (catchState) {
    case kSwimming: {
      setPositionX(getPositionX() + speed);
      const float x = getPositionX();
      // New fish start at most 1.5 widths outside the screen, so this limit of 2 does not remove
      // them at once.
      if (x < -2 * fishSize.width || x > kMiniGameSizeDevice.width + 2 * fishSize.width) {
        scene->addOneFishToScene();
        removeFromParent();
        return;
      }
      // States 0 and 1 are the swing, so a fish bites only while the line runs out or in, and only
      // one at a time.
      if (scene->hookState <= 1 || scene->catchOnLine ||
          !getBoundingBox().intersectsRect(scene->hook->getBoundingBox()))
        return;
      scene->catchOnLine = true;
      catchState = kHooked;
      scene->hookState = 3;
      scene->playSoundLagan();
      // Kinds 1 to 5 come up at full speed, heavier ones at half; the game restores the speed when
      // the reel ends.
      scene->reelSpeed = (kind <= 5 ? 1.f : 0.5f) * scene->scaleFactor;
      setScaleX(1);
      setRotation(scene->swingAngle + 90);
      if (special) {
        scene->elapsedFrames -= kSpecialFrames;
        stopAllActions();
        engine::Sprite* bonus = engine::Sprite::create(MiniGameUtil::getFishingPath("j5s.png"));
        if (bonus != nullptr) {
          bonus->setPosition(getPosition());
          scene->addChild(bonus, 10);
          bonus->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, 60)),
                                                    engine::FadeOut::create(0.5f),
                                                    engine::RemoveSelf::create(), nullptr));
        }
      }
      return;
    }
    case kHooked:
      if (scene->hookState == 3) {
        // The hook is anchored at its top, so one hook height lower is its bottom end.
        setPosition(scene->hook->getPosition() - engine::Vec2(0, scene->hookSize.height));
        return;
      }
      setRotation(0);
      catchState = kFlying;
      scene->flyToBoat(this, kFlightEndScale);
      return;
    case kFlying:
      // Equality is enough only because the flight's last move ends exactly on boatPoint.
      if (getPosition() != scene->boatPoint) return;
      scene->addOneFishToScene();
      {
        // Read before the removal, which may destroy this fish; after it only the local values are
        // used.
        const int got = points();
        removeFromParent();
        scene->landed(got);
      }
      return;
    default:
      return;
  }
}
