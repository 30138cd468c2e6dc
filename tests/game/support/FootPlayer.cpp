#include "game/support/FootPlayer.h"

#include <algorithm>

#include "app/GameSizes.h"
#include "app/toolkit/VQTouchableSprite.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestDriver.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/state/GameSharedService.h"
#include "treatments/foot/ZOL_FootSpaScene.h"

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using S = ZOL_FootSpaScene;

namespace {

constexpr int kResultLimit = 900;  // frames from the last drop to the result scene
constexpr int kSoakLimit = 600;    // a soak takes 5.6 s

std::vector<Node*> copyOf(const engine::RefVector<Node>& list) { return {list.begin(), list.end()}; }

}  // namespace

FootPlayer::FootPlayer(TestDriver& driver)
    : driver_(driver), own_(driver), finger_(own_), turns_(finger_, "foot") {}

FootPlayer::FootPlayer(TestDriver& driver, ScenePlayer& finger)
    : driver_(driver), own_(driver), finger_(finger), turns_(finger_, "foot") {}

S* FootPlayer::scene() const { return driver_.findByClass<S>(); }

VQTouchableSprite* FootPlayer::tool(int step) const {
  const S* s = scene();
  return s != nullptr ? s->toolAt(step) : nullptr;
}

bool FootPlayer::until(const char* what, const std::function<bool()>& done, int limit) {
  return scene() != nullptr ? turns_.until(what, done, limit) : turns_.noScene(what);
}

Vec2 FootPlayer::grabPoint(int step) const {
  const S* s = scene();
  const VQTouchableSprite* t = s != nullptr ? s->toolAt(step) : nullptr;
  if (t == nullptr) return Vec2();
  if (const Node* holder = s->setUpAt(step)->holder) return TestDriver::worldCenter(holder);
  if (step == S::kShower) return TestDriver::worldPosition(t) + Vec2(0, 5);  // its centre is below the screen
  if (step == S::kFishTank || step == S::kBucket) {
    const engine::Size box = t->getContentSize();
    const Vec2 left = t->convertToWorldSpace(Vec2(0, 0.5f * box.height));
    const Vec2 right = t->convertToWorldSpace(Vec2(box.width, 0.5f * box.height));
    return Vec2(0.5f * (left.x + std::min(right.x, kSizeDevice.width)), left.y);
  }
  return TestDriver::worldCenter(t);
}

std::vector<ZOL_Element*> FootPlayer::drops() const {
  std::vector<ZOL_Element*> out;
  const S* s = scene();
  for (int i = 0; s != nullptr && i < 3; ++i) {
    if (auto* d = dynamic_cast<ZOL_Element*>(s->getFoot()->getChildByTag(S::kDropTagBase + i)))
      out.push_back(d);
  }
  return out;
}

bool FootPlayer::treatEach(int step, const engine::RefVector<Node>& targets, const char* what) {
  S* s = scene();
  if (s == nullptr) return turns_.noScene(what);
  const VQTouchableSprite* t = s->toolAt(step);
  for (Node* target : copyOf(targets)) {
    if (target->getOpacity() != S::kWaiting) continue;
    finger_.grabAt(grabPoint(step));
    finger_.bringTo(t, TestDriver::worldCenter(target));
    finger_.release();  // the hit already ended the drag
    if (!until(what, [s, t, step] { return t->isTouchEnabled() || !s->isStepPending(step); })) return false;
  }
  return until(
      what, [s, step] { return !s->isStepPending(step); }, 1);
}

// --- The turns ---

bool FootPlayer::playSoap() {
  S* s = scene();
  return s != nullptr ? treatEach(S::kSoap, s->getDirtPatches(), "the soap") : turns_.noScene("the soap");
}

bool FootPlayer::playShower() {
  S* s = scene();
  if (s == nullptr) return turns_.noScene("the shower");
  // A bubble is rinsed by its box: let the last ones finish growing first.
  if (!until("the foam's growth", [s] {
        for (Node* b : s->getFoamList()) {
          if (b->getNumberOfRunningActions() > 0) return false;
        }
        return true;
      }))
    return false;
  const VQTouchableSprite* shower = s->toolAt(S::kShower);
  finger_.grabAt(grabPoint(S::kShower));
  for (Node* patch : copyOf(s->getDirtPatches())) {
    if (patch->getParent() != nullptr && patch->getOpacity() >= S::kHit)
      finger_.bringTo(shower, TestDriver::worldCenter(patch));
  }
  while (!s->getFoamList().empty()) {
    Node* bubble = s->getFoamList().front();
    finger_.bringTo(shower, TestDriver::worldCenter(bubble));
    if (!s->getFoamList().empty() && s->getFoamList().front() == bubble) {
      finger_.release();
      return turns_.missing("a bubble the shower does not rinse");
    }
  }
  const bool rinsed = until("the shower's rinse", [s] { return !s->isStepPending(S::kShower); });
  finger_.release();
  return rinsed;
}

bool FootPlayer::playClipper() {
  S* s = scene();
  return s != nullptr ? treatEach(S::kClipper, s->getLongNails(), "the clipper")
                      : turns_.noScene("the clipper");
}

bool FootPlayer::playNailWash() {
  S* s = scene();
  return s != nullptr ? treatEach(S::kNailWash, s->getNailStains(), "the nail wash")
                      : turns_.noScene("the nail wash");
}

bool FootPlayer::playHangnails() {
  S* s = scene();
  if (s == nullptr) return turns_.noScene("the hangnail tool");
  return treatEach(S::kHangnail, s->getHangnails(), "the hangnail tool") &&
         until("the fish tank's page", [s] { return s->getPromptFinger() != nullptr; });
}

bool FootPlayer::playSoak(int step) {
  S* s = scene();
  const char* what = step == S::kFishTank ? "the fish tank" : "the bucket";
  if (s == nullptr) return turns_.noScene(what);
  VQTouchableSprite* vessel = s->toolAt(step);
  // The page is in once the finger shows the way to the foot.
  if (!until(what, [s, vessel] { return s->getPromptFinger() != nullptr && vessel->isTouchEnabled(); }))
    return false;
  finger_.grabAt(grabPoint(step));
  finger_.bringTo(vessel, TestDriver::worldPosition(s->getDropMarker()));
  finger_.release();
  return until(
      what, [s, step] { return !s->isStepPending(step); }, kSoakLimit);
}

bool FootPlayer::playToTowel() {
  if (!playSoap() || !playShower() || !playClipper() || !playNailWash() || !playHangnails() ||
      !playSoak(S::kFishTank) || !playSoak(S::kBucket))
    return false;
  S* s = scene();
  if (s == nullptr) return turns_.noScene("the towel's page");
  const VQTouchableSprite* towel = s->toolAt(S::kTowel);
  return until("the towel's page",
               [s, towel] { return TreatmentTurns::atRest(s, S::kTowel) && ScenePlayer::pulses(towel); });
}

bool FootPlayer::unlockTowel() {
  S* s = scene();
  if (s == nullptr) return turns_.noScene("the towel's lock");
  if (!s->isUnlocked()) {
    GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
    GameSharedService::getGameInstance()->onVideoCompleted();
  }
  const VQTouchableSprite* towel = s->toolAt(S::kTowel);
  return until(
      "the towel's lock", [towel] { return towel->isTouchEnabled(); }, 30);
}

bool FootPlayer::playTowel() {
  S* s = scene();
  if (s == nullptr) return turns_.noScene("the towel");
  const VQTouchableSprite* towel = s->toolAt(S::kTowel);
  finger_.grabAt(grabPoint(S::kTowel));
  for (ZOL_Element* d : drops()) {
    if (d->getShow()) finger_.bringTo(towel, TestDriver::worldCenter(d));
  }
  finger_.release();
  return until("the towel's drops", [s] { return !s->isStepPending(S::kTowel); });
}

bool FootPlayer::playToResult() {
  if (!playToTowel() || !unlockTowel() || !playTowel()) return false;
  const TestDriver& driver = driver_;
  return until(
      "the balloons' end", [&] { return driver.findByClass<ZOL_DisplayScene>() != nullptr; }, kResultLimit);
}
