/*
 * Plays the leg spa's two desk pages and checks after each use that the scene counted it. The
 * public turns refresh s_ through found, wait until the tool can be touched, then drag it and wait
 * for the scene to settle. Shower and towel cover many targets in one drag; the other tools are
 * picked up once per target. A failure is reported with the tool's name and ends the run, as the
 * turns are chained with &&.
 */
#include "game/support/LegPlayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/toolkit/VQShakeAccelerateSprite.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestDriver.h"
#include "treatments/leg/ZOL_LegSpaScene.h"

using engine::Node;
using engine::test::TestDriver;
using L = ZOL_LegSpaScene;

namespace {

// Indexed by step number in useOn, so the order must match the scene's steps from soap to perfume.
const char* const kToolNames[] = {"the soap",     "the shower",     "the towel",
                                  "the tweezers", "the hair strip", "the ointment",
                                  "the band-aid", "the mask brush", "the perfume"};

}  // namespace

LegPlayer::LegPlayer(TestDriver& driver) : TreatmentPlayer(driver, "leg player") {}

LegPlayer::LegPlayer(TestDriver& driver, ScenePlayer& finger)
    : TreatmentPlayer(driver, finger, "leg player") {}

// Looks the scene up again on each call, so s_ is fresh before use. Helpers that use s_ rely on
// found having succeeded earlier in the turn.
bool LegPlayer::found() {
  s_ = driver_.findByClass<L>();
  return s_ != nullptr || fail("no leg scene is running");
}

bool LegPlayer::playToResult() {
  return playFirstPage() && playSecondPageToTheShower() && unlockPerfume() && sprayPerfume();
}

bool LegPlayer::rubSoap(int slot) {
  if (!found() || !awaitTouchable(s_->toolAt(L::kSoap), "the soap for zone " + std::to_string(slot)))
    return false;
  VQTouchableSprite* soap = s_->toolAt(L::kSoap);
  // Noted before the pick-up so that a hit shows as exactly one more use, for example 0 before and
  // 1 after.
  const int uses = s_->useCountAt(L::kSoap);
  pickUp(soap);
  // Read while the soap is in hand and before the move, because the rub takes the arrow away.
  ZOL_PromptSp* arrow = s_->promptAt(slot);
  if (arrow == nullptr) return fail("no arrow on soap zone " + std::to_string(slot));
  bring(soap, TestDriver::worldCenter(arrow));
  // A failed EXPECT marks the test as failed but does not return, so the finger is still released
  // below.
  EXPECT_EQ(s_->promptAt(slot), nullptr) << "the rubbed zone's arrow goes at once";
  release();
  if (s_->useCountAt(L::kSoap) != uses + 1) return fail("the soap missed zone " + std::to_string(slot));
  // The rub goes on after the release; returning earlier would let the next turn start while the
  // soap is busy.
  return await("the soap's rub on zone " + std::to_string(slot),
               [this] { return !s_->isStepBusy(L::kSoap); });
}

// Returns with the finger still down on success. The caller has to move the shower and then call
// release.
bool LegPlayer::grabShower() {
  if (!found() || !awaitTouchable(s_->toolAt(L::kShower), "the shower's arrival")) return false;
  pickUpByHitRect(s_->toolAt(L::kShower));
  return true;
}

bool LegPlayer::playToTheTowel() {
  if (!rubSoap(1) || !rubSoap(2) || !grabShower()) return false;
  VQTouchableSprite* shower = s_->toolAt(L::kShower);
  for (L::Family f : {L::kFoam, L::kDirt}) {
    // Each family is copied before its first pass, since the scene may drop items from its list as
    // they are rinsed.
    const std::vector<Node*> items(s_->family(f).begin(), s_->family(f).end());
    for (Node* n : items) bring(shower, TestDriver::worldCenter(n));
  }
  release();
  // The towel becoming touchable is the sign that the pass is complete, and also what wipeDrops
  // needs to start.
  return awaitTouchable(s_->toolAt(L::kTowel), "the first shower pass");
}

bool LegPlayer::wipeDrops() {
  if (!found() || !awaitTouchable(s_->toolAt(L::kTowel), "the towel")) return false;
  VQTouchableSprite* towel = s_->toolAt(L::kTowel);
  pickUp(towel);
  for (int k = 0; k < 3; ++k) {
    // Drops are found by three consecutive tags on the leg, and all three must exist.
    Node* drop = s_->getLegSprite()->getChildByTag(s_->dropTagBase() + k);
    if (drop == nullptr) return fail("no drop " + std::to_string(k) + " for the towel");
    bring(towel, TestDriver::worldCenter(drop));
  }
  release();
  return awaitTouchable(s_->toolAt(L::kTweezers), "the towel's wipe");
}

// One hair takes two actions: the tweezers' drop opens a pop-up, and a shake of the phone then
// closes it.
bool LegPlayer::pullHair(int i) {
  const std::string hairName = "hair " + std::to_string(i);
  if (!found() || !awaitTouchable(s_->toolAt(L::kTweezers), "the tweezers for " + hairName)) return false;
  VQTouchableSprite* tweezers = s_->toolAt(L::kTweezers);
  const int uses = s_->useCountAt(L::kTweezers);
  pickUp(tweezers);
  bring(tweezers, TestDriver::worldCenter(s_->family(L::kLongHair).at(static_cast<std::size_t>(i))));
  release();
  if (s_->useCountAt(L::kTweezers) != uses + 1) return fail("the tweezers missed " + hairName);
  // Waits for the pop-up and for its accelerometer to be on, because a shake sent before that
  // would not be heard.
  if (!await("the shake pop-up for " + hairName, [this] {
        return s_->getShakeSprite() != nullptr && s_->getShakeSprite()->getAccelerometerStatu();
      })) {
    return false;
  }
  // One reading is sent; the wait that follows ends when the scene has no shake sprite left.
  driver_.accelerate(1.6, 0, 0);
  return await("the pull of " + hairName, [this] { return s_->getShakeSprite() == nullptr; });
}

// A full single use: wait for the tool, drop it on the target, check the count, then wait for the
// work to end.
bool LegPlayer::useOn(int step, Node* target) {
  // The range check keeps the table lookup in bounds; a step of 12, say, would be reported as
  // "tool 12".
  const std::string what =
      step >= 0 && step <= L::kPerfume ? kToolNames[step] : "tool " + std::to_string(step);
  if (!found() || target == nullptr) return fail("no target for " + what);
  if (!awaitTouchable(s_->toolAt(step), what)) return false;
  VQTouchableSprite* tool = s_->toolAt(step);
  const int uses = s_->useCountAt(step);
  useAt(tool, TestDriver::worldCenter(target));
  if (s_->useCountAt(step) != uses + 1) return fail(what + " missed its target");
  // Both are needed before another use: the scene has finished with this step, and the tool has
  // stopped moving.
  return await(what + "'s work", [this, step, tool] { return !s_->isStepBusy(step) && atRest(tool); });
}

bool LegPlayer::playFirstPage() {
  if (!playToTheTowel() || !wipeDrops()) return false;
  for (int i = 0; i < 5; ++i) {
    if (!pullHair(i)) return false;
  }
  for (int i = 0; i < 2; ++i) {
    // Indexes the live family on every turn, which relies on treated patches keeping their place
    // in the list. pullHair reads the long hairs in the same way.
    if (!useOn(L::kHairStrip, s_->family(L::kHairPatch).at(static_cast<std::size_t>(i)))) return false;
  }
  return true;
}

// The mask pieces serve twice: the brush treats them first, then the shower passes over them in
// one drag. The order in the table is therefore part of the level's order.
bool LegPlayer::playSecondPageToTheShower() {
  if (!found()) return false;
  const struct {
    L::Step step;
    L::Family family;
  } kUses[] = {{L::kOintment, L::kBump}, {L::kBandAid, L::kScrape}, {L::kMaskBrush, L::kMaskPiece}};
  for (const auto& use : kUses) {
    // The band-aid takes its scrapes off the list as it covers them.
    const std::vector<Node*> targets(s_->family(use.family).begin(), s_->family(use.family).end());
    for (Node* n : targets) {
      if (!useOn(use.step, n)) return false;
    }
  }
  if (!grabShower()) return false;
  const std::vector<Node*> pieces(s_->family(L::kMaskPiece).begin(), s_->family(L::kMaskPiece).end());
  for (Node* n : pieces) bring(s_->toolAt(L::kShower), TestDriver::worldCenter(n));
  release();
  // The shower is used on both pages, so its done flag, not the arrival of a next tool, marks the
  // end of this pass.
  return await("the second shower pass", [this] { return s_->isStepDone(L::kShower); });
}

// Plays the video only while the badge is there, but waits for the perfume to accept touches in
// both cases.
bool LegPlayer::unlockPerfume() {
  if (!found()) return false;
  if (s_->isBadged()) unlockByVideo(s_->toolAt(L::kPerfume));
  return awaitTouchable(s_->toolAt(L::kPerfume), "the perfume's unlock");
}

bool LegPlayer::sprayPerfume() {
  if (!found() || !awaitTouchable(s_->toolAt(L::kPerfume), "the perfume")) return false;
  VQTouchableSprite* perfume = s_->toolAt(L::kPerfume);
  pickUp(perfume);
  // The target is the arrow in slot 1, looked up once the perfume is in hand.
  ZOL_PromptSp* arrow = s_->promptAt(1);
  if (arrow == nullptr) return fail("no arrow for the perfume");
  bring(perfume, TestDriver::worldPosition(arrow));
  // Tested before the release: a hit switches the perfume's touch off during the drag, so a
  // perfume that is still enabled has missed.
  if (perfume->isTouchEnabled()) return fail("the perfume missed the leg");
  release();
  return awaitResultScene("the perfume's balloons");
}
