/*
 * Fills a vessel with fish that swim to and fro without end. Each table row gives a start place, a
 * facing, the first direction, a distance and a speed, from which fill() builds two independent
 * repeating actions, the tail beat and the swim. Only the first facing is set here; turning at the
 * end of a leg is left to the caller's call-backs.
 */
#include "treatments/frame/TreatmentFishTank.h"

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "treatments/frame/TreatmentPictures.h"

namespace {

struct Fish {
  float x, y, scaleX;
  bool firstLegLeft;
  float distance, speed;
};
const Fish kFish[] = {{640, 596, 1, true, 420, 210},
                      {158, 474, -1, false, 528, 150},
                      {622, 415, 1, true, 452, 100},
                      {180, 330, -1, false, 472, 150},
                      {602, 246, 1, true, 356, 200}};

}  // namespace

void TreatmentFishTank::fill(engine::Node* vessel, const std::function<void(engine::Node*)>& facesRight,
                             const std::function<void(engine::Node*)>& facesLeft) {
  using namespace engine;
  if (vessel == nullptr) return;
  const float s = sizeScale;
  for (const Fish& f : kFish) {
    Sprite* fish = Sprite::create("foot_tool_yu_1.png");
    // A missing picture ends the filling; fish added before it stay.
    if (fish == nullptr) return;
    fish->setPosition(f.x * s, f.y * s);
    fish->setScaleX(f.scaleX);
    vessel->addChild(fish, 1);
    if (Animation* swim = TreatmentPictures::animation({"foot_tool_yu_1.png", "foot_tool_yu_2.png"}, 0.2f)) {
      fish->runAction(RepeatForever::create(Animate::create(swim)));
    }
    const float d = f.distance * s;
    // The scale cancels out, so the timing is the same on any screen size: the first fish takes
    // 420 / 210 = 2 s for a leg.
    const float t = d / (f.speed * s);
    const float first = f.firstLegLeft ? -d : d;
    // A leg to the left ends facing -1, one to the right ends facing 1.
    auto endOf = [&](bool left) { return CallFuncN::create(left ? facesLeft : facesRight); };
    fish->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(t, Vec2(first, 0)), endOf(f.firstLegLeft),
                         MoveBy::create(t, Vec2(-first, 0)), endOf(!f.firstLegLeft), nullptr)));
  }
}
