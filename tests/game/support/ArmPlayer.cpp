/*
 * Plays the arm treatment by repeating one pattern: read the targets from the scene, drag the
 * step's tool over them, then wait until the scene no longer lists the step as pending or the next
 * tool has arrived. attach must succeed first, because the other calls use the scene and tools it
 * stores. The steps depend on each other's results, such as the foam the soap leaves for the
 * shower, so they are played in the order of playToResult.
 */
#include "game/support/ArmPlayer.h"

#include <algorithm>
#include <utility>

#include "app/GameSizes.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "app/toolkit/VQTouchableSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestDriver.h"
#include "treatments/arm/ZOL_ArmSpaScene.h"

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using A = ZOL_ArmSpaScene;

namespace {

constexpr int kLimit = 1200;  // frames any one wait of the arm may take

}  // namespace

ArmPlayer::ArmPlayer(TestDriver& driver) : TreatmentPlayer(driver, "arm player") {}

// Old tools are cleared before the search, so a failed attach does not leave tools of an earlier
// scene behind. Any tool that is not found or is of another type becomes null in the list, and
// keepTools then decides whether the set is accepted.
A* ArmPlayer::attach() {
  arm_ = driver_.findByClass<A>();
  keepTools({});
  if (arm_ == nullptr) return nullptr;
  // The two showers share one picture and lie on the desk in their order.
  const std::vector<Node*> showers = driver_.findAllByPicture("arm_tool_sg.png");
  if (showers.size() != 2) {
    arm_ = nullptr;
    return nullptr;
  }
  std::vector<VQTouchableSprite*> found;
  // The empty names mark the showers' slots, as their shared picture cannot tell them apart. The
  // first is reached with one tool found and takes showers[0]; the second is reached with seven
  // found and takes showers[1].
  for (const char* picture : {"arm_tool_fz.png", "", "arm_xzt_mj.png", "arm_xzt_gmd.png", "arm_xzt_qd.png",
                              "arm_xzt_wgc.png", "arm_tool_mms.png", "", "arm_xzt_xs.png"}) {
    Node* t = *picture != '\0' ? driver_.findByPicture(picture) : showers[found.size() == 1 ? 0 : 1];
    found.push_back(dynamic_cast<VQTouchableSprite*>(t));
  }
  if (!keepTools(std::move(found))) arm_ = nullptr;
  return arm_;
}

// --- Slices ---

Vec2 ArmPlayer::grabPoint(int step) const {
  // The x is held at least 4 units inside the right edge, so that the touch lands on the screen
  // even when the tool's own position lies beyond it.
  Vec2 p = TestDriver::worldPosition(tool(step));
  p.x = std::min(p.x, kSizeDevice.width - 4);
  return p;
}

Vec2 ArmPlayer::hitPoint(int step) const {
  if (step == A::kShower || step == A::kShower2) return arm_->nozzleWorld(tool(step));
  return TestDriver::worldPosition(tool(step));
}

// The hit point is worked out afresh for each target, since the tool has moved with the finger by
// then. Without a release the tool stays in the hand for the caller's next move.
void ArmPlayer::drag(int step, const std::vector<Vec2>& points, bool release) {
  finger().grabAt(grabPoint(step));
  for (const Vec2& p : points) bringHitPointTo(step, p);
  if (release) finger().release();
}

void ArmPlayer::bringHitPointTo(int step, const Vec2& world) { finger().bringPointTo(hitPoint(step), world); }

bool ArmPlayer::atDesk(int step) const { return atDeskPlace(arm_, step, 0.01f); }

bool ArmPlayer::restsAtDesk(int step) const {
  return atDesk(step) && atRest(tool(step)) && !arm_->isToolBusy();
}

// Only the height is capped: a piece at y 500 is approached at 430, one at y 300 at its own place.
Vec2 ArmPlayer::reachable(const Node* piece) {
  Vec2 p = TestDriver::worldPosition(piece);
  p.y = std::min(p.y, 430.f);
  return p;
}

// Each target gets a full trip, and the next one starts only when the tool is back and still.
// After the last target that rest may never be seen, because the sliding page keeps the tool
// moving, so being at the desk with the step no longer pending is enough.
bool ArmPlayer::treatEach(int step, const std::vector<Node*>& targets) {
  for (Node* target : targets) {
    drag(step, {TestDriver::worldPosition(target)}, true);
    // The last one's return may start the desk page's slide at once.
    if (framesUntil([&] { return restsAtDesk(step) || (atDesk(step) && !arm_->isStepPending(step)); }) < 0) {
      return false;
    }
  }
  return !arm_->isStepPending(step);
}

// --- Whole steps ---

bool ArmPlayer::playSoap() {
  for (int i = 0; i < 2; ++i) {
    Node* wisp = driver_.findByTag(A::kWispTag + i);
    if (wisp == nullptr) return stalled("the soap");
    // The count is taken before the drag, so the wait can tell this wisp's foam from foam that was
    // already there.
    const std::size_t foam = arm_->getFoamList().size();
    drag(A::kSoap, {TestDriver::worldPosition(wisp)}, true);
    // The scrubs, the foam, the soap back into its dish.
    if (!await(
            "the soap",
            [&] { return arm_->getFoamList().size() > foam && tool(A::kSoap)->getOpacity() == 0; }, kLimit)) {
      return false;
    }
  }
  return await(
      "the soap", [&] { return atDesk(A::kShower) && !arm_->isStepPending(A::kSoap); }, kLimit);
}

bool ArmPlayer::playShower() {
  // The positions are copied before the drag because the bubbles leave the foam list while the
  // shower passes over them.
  std::vector<Vec2> foam;
  for (Node* bubble : arm_->getFoamList()) foam.push_back(TestDriver::worldPosition(bubble));
  drag(A::kShower, foam, true);
  return (arm_->getFoamList().empty() && !arm_->isStepPending(A::kShower)) || stalled("the shower");
}

bool ArmPlayer::playTowel() {
  // All three drops are located before the towel moves, so wiping one cannot hide the next from
  // the search.
  std::vector<Vec2> drops;
  for (int i = 0; i < 3; ++i) {
    Node* drop = driver_.findByTag(A::kDropTagBase + i);
    if (drop == nullptr) return stalled("the towel");
    drops.push_back(TestDriver::worldPosition(drop));
  }
  drag(A::kTowel, drops, true);
  return await(
      "the towel", [&] { return !arm_->isStepPending(A::kTowel); }, kLimit);
}

bool ArmPlayer::playRazor() {
  // A copy of the list, so the loop in treatEach does not walk the scene's own list while frames
  // run.
  const std::vector<Node*> tufts(arm_->getHairList().begin(), arm_->getHairList().end());
  return treatEach(A::kRazor, tufts) || stalled("the razor");
}

bool ArmPlayer::playPimples() {
  const std::vector<Node*> pimples(arm_->getPimpleList().begin(), arm_->getPimpleList().end());
  if (!treatEach(A::kPimple, pimples)) return stalled("the pimple tool");
  // treatEach can return while the page is still sliding, so the next tool's arrival is waited for
  // separately.
  return await(
      "the second desk page", [&] { return atDesk(A::kDeadSkin); }, kLimit);
}

bool ArmPlayer::playDeadSkin() {
  const std::vector<Node*> patches(arm_->getDeadSkinList().begin(), arm_->getDeadSkinList().end());
  return treatEach(A::kDeadSkin, patches) || stalled("the dead skin tool");
}

bool ArmPlayer::unlockBrush() {
  if (arm_->isUnlocked()) return true;
  unlockByVideo(arm_->getMaskBowl());
  return arm_->isUnlocked() || stalled("the mask brush's video");
}

bool ArmPlayer::playBrush() {
  for (int i = 1; i <= 2; ++i) {
    drag(A::kBrush, {TestDriver::worldPosition(arm_->getMaskPiece(i))}, true);
    // Three strokes, then the brush back in its bowl.
    if (!await(
            "the mask brush", [&] { return restsAtDesk(A::kBrush) && tool(A::kBrush)->getOpacity() == 0; },
            kLimit))
      return false;
  }
  return await(
      "the mask brush", [&] { return atDesk(A::kShower2) && !arm_->isStepPending(A::kBrush); }, kLimit);
}

bool ArmPlayer::playShower2() {
  for (int i = 1; i <= 2; ++i) {
    drag(A::kShower2, {reachable(arm_->getMaskPiece(i))}, true);
    // Only the first piece needs the shower back at its desk, ready to be grabbed again; after the
    // second, the end of the step is checked at once.
    if (i == 1 && !await(
                      "the second shower", [&] { return restsAtDesk(A::kShower2); }, kLimit))
      return false;
  }
  return !arm_->isStepPending(A::kShower2) || stalled("the second shower");
}

bool ArmPlayer::playPerfume() {
  for (int i = 0; i < 2; ++i) {
    // Waiting at the top of the loop covers both the bottle's first arrival and its return after
    // the first wisp.
    if (!await(
            "the perfume", [&] { return atDesk(A::kPerfume) && !arm_->isToolBusy(); }, kLimit))
      return false;
    Node* wisp = driver_.findByTag(A::kWispTag + i);
    if (wisp == nullptr) return stalled("the perfume");
    drag(A::kPerfume, {TestDriver::worldPosition(wisp)}, true);
  }
  return await(
      "the perfume", [&] { return driver_.findByClass<UI_CheerfulBalloon>() != nullptr; }, kLimit);
}

bool ArmPlayer::playToResult() {
  // From the entry: the tools still show their desk pictures.
  if (attach() == nullptr) return fail("no arm scene with its tools on the desk runs");
  // The chain stops at the first step that returns false, so no later step acts on a half-finished
  // scene.
  return playSoap() && playShower() && playTowel() && playRazor() && playPimples() && playDeadSkin() &&
         unlockBrush() && playBrush() && playShower2() && playPerfume() && awaitResultScene("the balloons");
}
