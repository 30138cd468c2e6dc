/*
 * Puts foam, drops and shower water into the scene and takes them off again. Foam and drops carry
 * a show flag that goes off as soon as they are rinsed or wiped, so the game state changes at once
 * while the fade or shrink only follows for the eye. Foam is tracked in a retained list, drops
 * only by their tags on the body sprite. Each startShower needs a stopShower, which ends the sound
 * timer and clears the water list.
 */
#include "treatments/frame/TreatmentWater.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/VQTouchableSprite.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Random.h"
#include "engine/widgets/ParticleSystem.h"
#include "treatments/frame/TreatmentScene.h"

namespace {

const char* const kShowerSound = "shower.mp3";
const char* const kSoundTimer = "shower sound";
constexpr float kSoundInterval = 5.0f;
constexpr int kDrops = 3;

bool boxHolds(const engine::Node* node, const engine::Vec2& world) {
  return TreatmentScene::boxHolds(node, world);
}

}  // namespace

void TreatmentWater::setBody(engine::Node* bodyNode, engine::Sprite* bodySprite) {
  bodyNode_ = bodyNode;
  bodySprite_ = bodySprite;
}

// --- Foam ---

void TreatmentWater::addFoamAround(const engine::Vec2& at, FoamSpread spread) {
  using namespace engine;
  if (bodyNode_ == nullptr) return;
  const long n = engine::random() % 3 + 5;
  for (long i = 0; i < n; ++i) {
    const int k = static_cast<int>(engine::random() % 3 + 1);
    ZOL_Element* bubble =
        ZOL_Element::spriteWithFileName(("qx_tool_pp_" + std::to_string(k) + ".png").c_str());
    if (bubble == nullptr) continue;  // logged by the element
    const bool below = spread == FoamSpread::kBelow;
    const long side = engine::random();
    // For kBelow, remainders 0 to 2 of five go left and 3 or 4 go right; for kDiagonal the six
    // remainders split evenly. The shared sign in kDiagonal puts a bubble either up and right or
    // down and left of the point.
    const float sign = below ? (side % 5 >= 3 ? 1.f : -1.f) : (side % 6 < 3 ? -1.f : 1.f);
    const Size sz = bubble->getContentSize();
    // The remainder 0 to 4 gives a shift of at most 0.4 of the bubble's size: a bubble 50 wide
    // with remainder 3 and sign -1 lies 15 to the left.
    const float dx = sign * sz.width * static_cast<float>(engine::random() % 5) * 0.1f;
    const float dy = (below ? -1.f : sign) * sz.height * static_cast<float>(engine::random() % 5) * 0.1f;
    bubble->setPosition(at + Vec2(dx, dy));
    foam_.pushBack(bubble);
    bubble->setScale(0);
    bodyNode_->addChild(bubble, 3);
    const float wait = static_cast<float>(engine::random() % 8) * 0.1f;
    const float grown = 0.5f + static_cast<float>(engine::random() % 40) * 0.01f;
    bubble->runAction(Sequence::create(DelayTime::create(wait), ScaleTo::create(0.5f, grown), nullptr));
  }
}

void TreatmentWater::rinseFoamAt(const engine::Vec2& world, const std::function<void(engine::Node*)>& after) {
  using namespace engine;
  // The hits are gathered first because eraseObject below changes foam_, which must not happen
  // while the loop walks over it.
  std::vector<ZOL_Element*> rinsed;
  for (Node* node : foam_) {
    auto* bubble = dynamic_cast<ZOL_Element*>(node);
    if (bubble != nullptr && bubble->getShow() && boxHolds(bubble, world)) rinsed.push_back(bubble);
  }
  for (ZOL_Element* bubble : rinsed) {
    bubble->setShow(false);
    bubble->stopAllActions();  // a bubble still growing would outgrow its shrink
    FiniteTimeAction* shrink = ScaleTo::create(0.3f, 0);
    bubble->runAction(after ? Sequence::create(shrink, CallFuncN::create(after), nullptr) : shrink);
    // Leaving the list at once means foam() can be empty while the last bubbles are still
    // shrinking on the body node.
    foam_.eraseObject(bubble);
  }
}

// --- Water drops ---

ZOL_Element* TreatmentWater::dropAt(int tagBase, int i) const {
  if (bodySprite_ == nullptr) return nullptr;
  return dynamic_cast<ZOL_Element*>(bodySprite_->getChildByTag(tagBase + i));
}

void TreatmentWater::putDrops(int tagBase, bool fadeAway) {
  using namespace engine;
  if (bodySprite_ == nullptr) return;
  const float s = sizeScale;
  // The old set goes first so that each tag names one drop; dropAt finds drops by tag alone. A
  // drop whose picture fails leaves its tag empty, and dropAt then answers null.
  for (int i = 0; i < kDrops; ++i) bodySprite_->removeChildByTag(tagBase + i, true);
  for (int i = 0; i < kDrops; ++i) {
    const int k = static_cast<int>(engine::random() % 3 + 1);
    ZOL_Element* drop =
        ZOL_Element::spriteWithFileName(("foot_tool_sz_" + std::to_string(k) + ".png").c_str());
    if (drop == nullptr) continue;
    // Drops 0 and 1 share a base point and part upwards and downwards. With sizeScale 1 and a
    // random remainder of 7, drop 0 lies at (199, 311) and drop 1 at (178, 227); drop 2 has no
    // random part and lies at (385, 296).
    const Vec2 base = i < 2 ? Vec2(198 * s, 264 * s) : Vec2(415 * s, 316 * s);
    Vec2 offset;
    if (i == 0) {
      offset = Vec2(1, std::trunc(40 * s + static_cast<float>(engine::random() % 10) * s));
    } else if (i == 1) {
      offset = Vec2(std::trunc(-20 * s), std::trunc(-30 * s - static_cast<float>(engine::random() % 10) * s));
    } else {
      offset = Vec2(std::trunc(-30 * s), std::trunc(-20 * s));
    }
    drop->setPosition(base + offset);
    drop->setScale(1.0f + static_cast<float>(engine::random() % 4) * 0.1f);
    drop->setOpacity(0);
    bodySprite_->addChild(drop, 6, tagBase + i);
    FiniteTimeAction* appear =
        Spawn::create(FadeIn::create(0.8f), MoveBy::create(0.8f, Vec2(0, -3)), nullptr);
    // A fade-out running alongside the fade-in would keep the drop invisible; it follows instead.
    drop->runAction(
        fadeAway ? static_cast<FiniteTimeAction*>(Sequence::create(appear, FadeOut::create(1.8f), nullptr))
                 : appear);
  }
}

// Goes by the show flag, not by opacity: the fade-away of putDrops leaves the flag alone, so such
// a drop still counts here until fadeDrops takes it.
bool TreatmentWater::anyDropShown(int tagBase) const {
  for (int i = 0; i < kDrops; ++i) {
    ZOL_Element* drop = dropAt(tagBase, i);
    if (drop != nullptr && drop->getShow()) return true;
  }
  return false;
}

int TreatmentWater::fadeDrops(int tagBase, const engine::Vec2* world,
                              const std::function<void(engine::Node*)>& after) {
  using namespace engine;
  int faded = 0;
  for (int i = 0; i < kDrops; ++i) {
    ZOL_Element* drop = dropAt(tagBase, i);
    // Skipping drops whose flag is already off makes each drop fade once, so repeated calls during
    // a drag neither restart the fade nor run `after` again.
    if (drop == nullptr || !drop->getShow()) continue;
    if (world != nullptr && !boxHolds(drop, *world)) continue;
    drop->setShow(false);
    // A drop may still be fading in or running down; those actions would work against the
    // fade-out.
    drop->stopAllActions();
    FiniteTimeAction* fade = FadeOut::create(0.3f);
    drop->runAction(after ? Sequence::create(fade, CallFuncN::create(after), nullptr) : fade);
    ++faded;
  }
  return faded;
}

// --- The shower ---

void TreatmentWater::startShower(VQTouchableSprite* shower, const engine::Vec2& waterAt) {
  heldShower_ = shower;
  playSound();
  // The timer calls back into this object through `this`, so it must be unscheduled before this
  // object goes. The direct call above gives the sound at pick-up.
  host_->schedule([this](float) { playSound(); }, kSoundTimer, kSoundInterval);
  addWater(shower, waterAt);
}

void TreatmentWater::stopShower(VQTouchableSprite* shower) {
  host_->unschedule(kSoundTimer);
  // playSound overwrites soundId_ each time, so this id stands for the latest play.
  engine::AudioEngine::getInstance()->stopEffect(soundId_);
  for (engine::Node* water : water_) {
    if (water->getParent() != nullptr) water->removeFromParentAndCleanup(true);
  }
  water_.clear();
  // The activation burst ends with the hold too; what else the shower carries stays.
  if (shower != nullptr) {
    // Removing a child changes the list being walked, so the bursts are gathered first. The water
    // systems have already left the shower by now.
    std::vector<engine::Node*> bursts;
    for (engine::Node* child : shower->getChildren()) {
      if (dynamic_cast<engine::ParticleSystem*>(child) != nullptr) bursts.push_back(child);
    }
    for (engine::Node* burst : bursts) burst->removeFromParentAndCleanup(true);
  }
  heldShower_ = nullptr;
}

void TreatmentWater::playSound() { soundId_ = engine::AudioEngine::getInstance()->playEffect(kShowerSound); }

void TreatmentWater::addWater(VQTouchableSprite* shower, const engine::Vec2& at) {
  using namespace engine;
  if (shower == nullptr) return;
  ParticleSystem* water = ParticleSystem::create("water.plist");
  if (water == nullptr) {
    logError("TreatmentWater: no water effect");
    return;
  }
  water->setPosition(at);
  water->setScale(sizeScale);
  water->setDuration(ParticleSystem::kDurationInfinity);
  // As a child of the shower the water follows every drag without further code.
  shower->addChild(water, -1);
  water_.pushBack(water);
}

int TreatmentWater::runningWaterCount() const {
  int n = 0;
  for (engine::Node* water : water_) {
    if (water->getParent() != nullptr) ++n;
  }
  return n;
}
