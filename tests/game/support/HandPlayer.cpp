/*
 * Plays the hand spa with tools that attach looks up once and keeps. take records which tool is
 * held and where it rested, bringOnto moves that tool, and framesUntilHome compares it with the
 * recorded place, so they must be called in this order. The whole steps build on these three and
 * then check the scene's counters or pending flags, because a tool back home does not by itself
 * prove a hit. attach has to succeed first: the steps use the scene pointer without a null check.
 */
#include "game/support/HandPlayer.h"

#include <cmath>
#include <utility>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "app/toolkit/VQTouchableSprite.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestDriver.h"
#include "treatments/hand/ZOL_HandSpaScene.h"

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using H = ZOL_HandSpaScene;

namespace {

// Equal to within half a unit on both axes, so a glide that ends at 99.7 counts as home at 100,
// while 99.5 does not.
bool near(const Vec2& a, const Vec2& b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; }

}  // namespace

HandPlayer::HandPlayer(TestDriver& driver) : TreatmentPlayer(driver, "hand player") {}

// Tools and held step are cleared before the search, so a failed attach leaves nothing from an
// earlier scene. The pictures stand in step order, since tool() is later asked by step number.
H* HandPlayer::attach() {
  hand_ = driver_.findByClass<H>();
  keepTools({});
  held_ = -1;
  if (hand_ == nullptr) return nullptr;
  std::vector<VQTouchableSprite*> found;
  for (const char* picture :
       {"hand_xzl_xsy.png", "face_xzt_sg.png", "hand_tool_milk_1.png", "hand_xzl_mj.png", "hand_xzl_zjd.png",
        "hand_tool_xjy.png", "hand_tool_zjy.png", "hand_xzl_qcrc.png", "hand_xzl_rfl.png"}) {
    // A picture that is not found, or belongs to another class, is stored as null rather than
    // skipped, which keeps the later tools at their own index.
    found.push_back(dynamic_cast<VQTouchableSprite*>(driver_.findByPicture(picture)));
  }
  // An incomplete set counts as no scene at all, so callers have a single null to test.
  if (!keepTools(std::move(found))) hand_ = nullptr;
  return hand_;
}

// --- Slices ---

void HandPlayer::take(int step) {
  // Home is read before the touch, while the tool still lies at its place. Taking a tool in
  // mid-glide would record a wrong home, and framesUntilHome would then wait for a place where the
  // tool does not stop.
  held_ = step;
  VQTouchableSprite* t = tool(step);
  home_ = TestDriver::worldPosition(t);
  if (step == H::kShower) {
    finger().grabAt(home_ + Vec2(0, 20));  // its anchor sits low on the handle
  } else if (step == H::kMilk) {
    finger().grabAt(Vec2(kSizeDevice.width - 20, home_.y));  // mostly off the right edge
  } else {
    finger().grab(t);
  }
}

// Needs a take before it, since held_ selects both the tool and the point to carry.
void HandPlayer::bringOnto(const Vec2& world) {
  if (held_ == H::kShower) {
    finger().bringPointTo(nozzle(), world);
  } else {
    finger().bringTo(tool(held_), world);
  }
}

int HandPlayer::framesUntilHome(int limit) {
  Node* t = tool(held_);
  // Both conditions matter: a tool may lie still somewhere else, or pass close to its home while
  // still moving.
  return framesUntil([&] { return atRest(t) && near(TestDriver::worldPosition(t), home_); }, limit);
}

Vec2 HandPlayer::dropPoint() const { return TestDriver::worldPosition(hand_->getDropMarker()); }

// Converted from the shower's own coordinates at the time of the call, so the point follows the
// shower and must be asked for again after a move.
Vec2 HandPlayer::nozzle() const { return tool(H::kShower)->convertToWorldSpace(Vec2(60, 545) * sizeScale); }

// Reports only whether the tool came home; whether the targets were hit is for the caller to
// check.
bool HandPlayer::treatEach(int step, const std::vector<Node*>& targets) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    take(step);
    bringOnto(TestDriver::worldCenter(targets[i]));
    finger().release();
    // With five nails this returns at i = 4, straight after the last cut. Waiting for home there
    // would fail, as the clipper does not glide back.
    if (step == H::kClipper && i + 1 == targets.size()) return true;  // the desk page moves on
    if (framesUntilHome() < 0) return false;
  }
  return true;
}

// The stage is read before the drop and must be exactly one higher once the bottle is home, so a
// miss returns false.
bool HandPlayer::dropLotion() {
  const int stage = hand_->getLotionStage();
  take(H::kLotion);
  bringOnto(dropPoint());
  finger().release();
  return framesUntilHome() >= 0 && hand_->getLotionStage() == stage + 1;
}

// Stages count on from the two drops: blob 0 is smeared at stage 2 and leaves 3, blob 1 at stage 3
// and leaves 4. The prompt finger must also be out before the touch.
bool HandPlayer::smear(int blob) {
  if (framesUntil([&] { return hand_->getLotionStage() == 2 + blob && hand_->getPromptFinger() != nullptr; },
                  120) < 0) {
    return false;
  }
  engine::Sprite* waiting = hand_->getLotionBlob(blob);
  if (waiting == nullptr) return false;
  finger().grabAt(TestDriver::worldCenter(waiting));
  finger().moveBy(Vec2(0, 1));  // a move inside the blob smears it
  finger().release();
  return hand_->getLotionStage() == 3 + blob;
}

// --- Whole steps ---

bool HandPlayer::playSoap() {
  // Starts from the scene's own count, so after one use already made only two more follow. A drop
  // that does not raise the count by one stops the loop.
  for (int use = hand_->getSoapUseCount(); use < 3; ++use) {
    take(H::kSoap);
    bringOnto(dropPoint());
    finger().release();
    if (framesUntilHome() < 0 || hand_->getSoapUseCount() != use + 1) return stalled("the soap");
  }
  return !hand_->isStepPending(H::kSoap) || stalled("the soap");
}

bool HandPlayer::playShower() {
  take(H::kShower);
  // Every bubble takes one pass; a bubble the nozzle cannot reach would stay.
  for (std::size_t passes = hand_->getFoamList().size(); !hand_->getFoamList().empty() && passes > 0;
       --passes) {
    // The front bubble is read anew for every pass because rinsed ones leave the list. With 12
    // bubbles there are at most 12 passes, so an unreachable bubble ends in a stall and not in an
    // endless loop.
    bringOnto(TestDriver::worldCenter(hand_->getFoamList().front()));
  }
  finger().release();
  // Checked right after the release with no frames between, so the step has to be finished by the
  // last pass itself.
  if (!hand_->getFoamList().empty() || hand_->isStepPending(H::kShower)) return stalled("the shower");
  // The milk bowl slides in and shows its finger.
  return await(
      "the shower", [&] { return hand_->getPromptFinger() != nullptr; }, 120);
}

bool HandPlayer::playMilk() {
  take(H::kMilk);
  bringOnto(dropPoint());
  finger().release();  // the drag already ended at the hit
  return await("the milk bowl", [&] { return !hand_->isStepPending(H::kMilk); });
}

// Wipes all five stains in one drag, finding them by consecutive tags; a missing tag stalls the
// step.
bool HandPlayer::playTowel() {
  take(H::kTowel);
  for (int i = 0; i < 5; ++i) {
    Node* stain = hand_->getHand()->getChildByTag(H::kStainTagBase + i);
    if (stain == nullptr) return stalled("the towel");
    bringOnto(TestDriver::worldCenter(stain));
  }
  finger().release();
  return (framesUntilHome() >= 0 && !hand_->isStepPending(H::kTowel)) || stalled("the towel");
}

bool HandPlayer::playClipper() {
  // Copied before the first cut, so the loop does not walk the scene's container while frames run.
  const std::vector<Node*> nails(hand_->getLongNails().begin(), hand_->getLongNails().end());
  if (!treatEach(H::kClipper, nails)) return stalled("the clipper");
  // The third desk page comes in; the remover's bottle lights up.
  return await("the clipper", [&] { return ScenePlayer::hasBurst(hand_->getRemoverBottle()); });
}

bool HandPlayer::playRemover() {
  const std::vector<Node*> overlays(hand_->getOldPolish().begin(), hand_->getOldPolish().end());
  // treatEach proves only that the tool came home; the pending flag proves that the overlays are
  // done. Polish and hangnails are checked the same way.
  return (treatEach(H::kRemover, overlays) && !hand_->isStepPending(H::kRemover)) ||
         stalled("the polish remover");
}

bool HandPlayer::playPolish() {
  const std::vector<Node*> nails(hand_->getNails().begin(), hand_->getNails().end());
  return (treatEach(H::kPolish, nails) && !hand_->isStepPending(H::kPolish)) || stalled("the nail polish");
}

bool HandPlayer::playHangnails() {
  const std::vector<Node*> hangnails(hand_->getHangnails().begin(), hand_->getHangnails().end());
  return (treatEach(H::kHangnail, hangnails) && !hand_->isStepPending(H::kHangnail)) ||
         stalled("the hangnails");
}

// An unlocked lotion returns at once, so no video is asked for.
bool HandPlayer::unlockLotion() {
  if (hand_->isUnlocked()) return true;
  take(H::kLotion);  // asks for the video
  finger().release();
  watchVideo();
  return hand_->isUnlocked() || stalled("the lotion's video");
}

bool HandPlayer::playLotion() {
  // Both drops come before any smear, because smear(0) waits for stage 2.
  if (!dropLotion() || !dropLotion()) return stalled("the lotion drop");
  if (!smear(0) || !smear(1)) return stalled("the lotion smear");
  return await(
      "the lotion's last smear", [&] { return driver_.findByClass<UI_CheerfulBalloon>() != nullptr; }, 300);
}

bool HandPlayer::playToResult() {
  // From the entry: the tools still show their desk pictures.
  if (attach() == nullptr) return fail("no hand scene with its tools on the desk runs");
  // The && chain fixes the order and stops at the first step that fails, so later steps do not
  // touch a scene in the wrong state.
  return playSoap() && playShower() && playMilk() && playTowel() && playClipper() && playRemover() &&
         playPolish() && playHangnails() && unlockLotion() && playLotion() &&
         awaitResultScene("the balloons");
}
