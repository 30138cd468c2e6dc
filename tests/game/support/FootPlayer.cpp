/*
 * Plays the foot spa by finger drags and reads the outcome back from the scene's own state. Soap,
 * clipper, nail wash and hangnails share treatEach, which picks the tool up anew for every waiting
 * target, while shower and towel stay in one drag over all their targets. The two soaks are a
 * single drop followed by a long wait. The turns must run in level order, since each waits for
 * what the one before leaves behind; playToResult chains them and stops at the first false.
 */
#include "game/support/FootPlayer.h"

#include <algorithm>

#include "app/GameSizes.h"
#include "app/toolkit/VQTouchableSprite.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestDriver.h"
#include "treatments/foot/ZOL_FootSpaScene.h"

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using S = ZOL_FootSpaScene;

namespace {

constexpr int kSoakLimit = 600;  // a soak takes 5.6 s

}  // namespace

FootPlayer::FootPlayer(TestDriver& driver) : TreatmentPlayer(driver, "foot player") {}

FootPlayer::FootPlayer(TestDriver& driver, ScenePlayer& finger)
    : TreatmentPlayer(driver, finger, "foot player") {}

S* FootPlayer::scene() const { return driver_.findByClass<S>(); }

// The cases are tried in order: a holder wins over the special rule for a step, and the tool's own
// centre is the fallback. A null scene or tool gives the origin.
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
    // Aims at the middle of the part left of the screen's right edge, because a touch at the true
    // centre could fall off-screen. With a device width of 640 and a vessel from x 500 to 900, the
    // right end is cut to 640 and the grab lands at 570.
    return Vec2(0.5f * (left.x + std::min(right.x, kSizeDevice.width)), left.y);
  }
  return TestDriver::worldCenter(t);
}

// Looks up the three tags from kDropTagBase on. A tag with no ZOL_Element behind it is skipped, so
// the result may be shorter than three, and it is empty without a scene.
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
  if (s == nullptr) return noScene(what);
  const VQTouchableSprite* t = s->toolAt(step);
  // Walks a copy, because frames run inside the loop and the scene may change its own list
  // meanwhile.
  for (Node* target : copyOf(targets)) {
    // Targets no longer at kWaiting are passed over, so a turn that is already partly played can
    // be continued.
    if (target->getOpacity() != S::kWaiting) continue;
    finger().grabAt(grabPoint(step));
    finger().bringTo(t, TestDriver::worldCenter(target));
    finger().release();  // the hit already ended the drag
    // Two ways out are needed: between targets the tool becomes touchable again, but after the
    // last one the step may end without the tool being enabled once more.
    if (!awaitIn<S>(what, [s, t, step] { return t->isTouchEnabled() || !s->isStepPending(step); }))
      return false;
  }
  // The loop may have ended on a touchable tool alone, so the step's end is checked separately,
  // with a limit of just 1.
  return awaitIn<S>(
      what, [s, step] { return !s->isStepPending(step); }, 1);
}

// --- The turns ---

bool FootPlayer::playSoap() {
  S* s = scene();
  return s != nullptr ? treatEach(S::kSoap, s->getDirtPatches(), "the soap") : noScene("the soap");
}

// Keeps the shower held from the first patch to the step's end: dirt first, then foam, then the
// wait, and only then the release.
bool FootPlayer::playShower() {
  S* s = scene();
  if (s == nullptr) return noScene("the shower");
  // A bubble is rinsed by its box: let the last ones finish growing first.
  if (!awaitIn<S>("the foam's growth", [s] {
        for (Node* b : s->getFoamList()) {
          if (b->getNumberOfRunningActions() > 0) return false;
        }
        return true;
      }))
    return false;
  const VQTouchableSprite* shower = s->toolAt(S::kShower);
  finger().grabAt(grabPoint(S::kShower));
  // Patches already off the tree or fainter than kHit are not worth a pass and are left out.
  for (Node* patch : copyOf(s->getDirtPatches())) {
    if (patch->getParent() != nullptr && patch->getOpacity() >= S::kHit)
      finger().bringTo(shower, TestDriver::worldCenter(patch));
  }
  // Takes the front bubble until the list is empty, relying on a rinsed bubble leaving the list.
  while (!s->getFoamList().empty()) {
    Node* bubble = s->getFoamList().front();
    finger().bringTo(shower, TestDriver::worldCenter(bubble));
    // The same bubble still in front means the pass did not rinse it. Without this exit the loop
    // would never end.
    if (!s->getFoamList().empty() && s->getFoamList().front() == bubble) {
      finger().release();
      return missing("a bubble the shower does not rinse");
    }
  }
  // The result is stored so that the finger is lifted on success and on failure alike.
  const bool rinsed = awaitIn<S>("the shower's rinse", [s] { return !s->isStepPending(S::kShower); });
  finger().release();
  return rinsed;
}

bool FootPlayer::playClipper() {
  S* s = scene();
  return s != nullptr ? treatEach(S::kClipper, s->getLongNails(), "the clipper") : noScene("the clipper");
}

bool FootPlayer::playNailWash() {
  S* s = scene();
  return s != nullptr ? treatEach(S::kNailWash, s->getNailStains(), "the nail wash")
                      : noScene("the nail wash");
}

bool FootPlayer::playHangnails() {
  S* s = scene();
  if (s == nullptr) return noScene("the hangnail tool");
  // The second wait runs only if the hangnails succeeded; the prompt finger is the sign that
  // playSoak can start.
  return treatEach(S::kHangnail, s->getHangnails(), "the hangnail tool") &&
         awaitIn<S>("the fish tank's page", [s] { return s->getPromptFinger() != nullptr; });
}

bool FootPlayer::playSoak(int step) {
  S* s = scene();
  const char* what = step == S::kFishTank ? "the fish tank" : "the bucket";
  if (s == nullptr) return noScene(what);
  VQTouchableSprite* vessel = s->toolAt(step);
  // The page is in once the finger shows the way to the foot.
  if (!awaitIn<S>(what, [s, vessel] { return s->getPromptFinger() != nullptr && vessel->isTouchEnabled(); }))
    return false;
  finger().grabAt(grabPoint(step));
  finger().bringTo(vessel, TestDriver::worldPosition(s->getDropMarker()));
  finger().release();
  // The soak runs on by itself after the drop, hence the larger limit than for the other turns.
  return awaitIn<S>(
      what, [s, step] { return !s->isStepPending(step); }, kSoakLimit);
}

bool FootPlayer::playToTowel() {
  if (!playSoap() || !playShower() || !playClipper() || !playNailWash() || !playHangnails() ||
      !playSoak(S::kFishTank) || !playSoak(S::kBucket))
    return false;
  // Looked up only after the earlier turns have run. The wait below checks the towel's place and
  // pulse but not its touch, which unlockTowel waits for.
  S* s = scene();
  if (s == nullptr) return noScene("the towel's page");
  const VQTouchableSprite* towel = s->toolAt(S::kTowel);
  return awaitIn<S>("the towel's page",
                    [s, towel] { return atDeskPlace(s, S::kTowel) && ScenePlayer::pulses(towel); });
}

// Skips the video when the scene is already unlocked, yet still waits for the towel to accept
// touches, so playTowel can grab it in both cases.
bool FootPlayer::unlockTowel() {
  S* s = scene();
  if (s == nullptr) return noScene("the towel's lock");
  if (!s->isUnlocked()) unlockByVideo(s->toolAt(S::kTowel));
  return awaitTouchable(s->toolAt(S::kTowel), "the towel's lock", 30);
}

bool FootPlayer::playTowel() {
  S* s = scene();
  if (s == nullptr) return noScene("the towel");
  const VQTouchableSprite* towel = s->toolAt(S::kTowel);
  finger().grabAt(grabPoint(S::kTowel));
  for (ZOL_Element* d : drops()) {
    // Drops that are not showing are skipped; the towel stays in hand between the others.
    if (d->getShow()) finger().bringTo(towel, TestDriver::worldCenter(d));
  }
  finger().release();
  return awaitIn<S>("the towel's drops", [s] { return !s->isStepPending(S::kTowel); });
}

bool FootPlayer::playToResult() {
  if (!playToTowel() || !unlockTowel() || !playTowel()) return false;
  return awaitResultScene("the balloons' end");
}
