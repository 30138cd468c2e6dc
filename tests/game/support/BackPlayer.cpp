/*
 * Plays the back treatment on two desk pages, from the brush to the massage. Before a tool is used
 * the player waits until it can be touched, then checks the scene at once to tell a miss from slow
 * work, and only then waits for the work to end. The public steps look the scene up themselves, so
 * a test can call one alone, provided the scene has reached that step.
 */
#include "game/support/BackPlayer.h"

#include <string>
#include <vector>

#include "app/toolkit/ZOL_Element.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestDriver.h"
#include "engine/widgets/Layer.h"
#include "treatments/back/ZOL_BackSpaScene.h"

using engine::Node;
using engine::test::TestDriver;
using B = ZOL_BackSpaScene;

namespace {

std::string numbered(const char* what, int i) { return what + std::to_string(i); }

}  // namespace

BackPlayer::BackPlayer(TestDriver& driver) : TreatmentPlayer(driver, "back player") {}

BackPlayer::BackPlayer(TestDriver& driver, ScenePlayer& finger)
    : TreatmentPlayer(driver, finger, "back player") {}

// The scene is looked up anew on each call, so s_ follows the scene that is running now; without
// one it is null and the test has a failure.
bool BackPlayer::found() {
  s_ = driver_.findByClass<B>();
  return s_ != nullptr || fail("no back scene is running");
}

// The quarter's centre is given in the back picture's own space and must become a world point for
// the finger. Without a scene the result is the zero point, with the failure already recorded.
engine::Vec2 BackPlayer::quarterPoint(int q) {
  if (!found()) return engine::Vec2();
  return s_->getBackSprite()->convertToWorldSpace(B::quarterCentre(q));
}

Node* BackPlayer::marker(int i) {
  return found() ? s_->getSubLayer(B::kDeskLayer)->getChildByTag(B::kMarkerTag + i) : nullptr;
}

bool BackPlayer::playToResult() {
  return playFirstPage() && lampOnce() && stonesAll() && unlockOil() && pourOil() && massage();
}

bool BackPlayer::scrubQuarter(int q) {
  if (!found()) return false;
  VQTouchableSprite* brush = s_->toolAt(B::kBrush);
  if (!awaitTouchable(brush, numbered("the brush for quarter ", q))) return false;
  // useAt runs three frames, which is enough for the hit to register; the wait after it is for the
  // brush's animation, so that the next quarter starts with a resting tool.
  useAt(brush, quarterPoint(q));
  if (!s_->isQuarterScrubbed(q)) return fail(numbered("the brush missed quarter ", q));
  return await(numbered("the scrub of quarter ", q), [brush] { return atRest(brush); });
}

// On success the shower is left in the hand, and the caller has to release it.
bool BackPlayer::grabShower() {
  if (!found() || !awaitTouchable(s_->toolAt(B::kShower), "the shower")) return false;
  pickUpByHitRect(s_->toolAt(B::kShower));
  return true;
}

bool BackPlayer::rinseAll() {
  if (!grabShower()) return false;
  VQTouchableSprite* shower = s_->toolAt(B::kShower);
  // The bubbles are copied because bring runs frames between them. One that no longer shows was
  // rinsed on the way to an earlier one and needs no visit.
  const std::vector<Node*> foam(s_->foamBubbles().begin(), s_->foamBubbles().end());
  for (Node* n : foam) {
    if (static_cast<ZOL_Element*>(n)->getShow()) bring(shower, TestDriver::worldCenter(n));
  }
  release();
  return await("the rinse", [this, shower] { return s_->isStepDone(B::kShower) && atRest(shower); });
}

bool BackPlayer::wipeAll() {
  if (!found()) return false;
  VQTouchableSprite* towel = s_->toolAt(B::kTowel);
  if (!awaitTouchable(towel, "the towel")) return false;
  pickUp(towel);
  // The towel stays down over all eight drops and is let go once. The drops are found by tag as it
  // goes, so one that is missing when its turn comes fails the step.
  for (int i = 0; i < 8; ++i) {
    Node* drop = s_->getBackSprite()->getChildByTag(s_->dropTagBase() + i);
    if (drop == nullptr) return fail(numbered("no drop for the towel: ", i));
    bring(towel, TestDriver::worldCenter(drop));
  }
  release();
  return await("the towel's wipe", [this] { return s_->isStepDone(B::kTowel); });
}

bool BackPlayer::stripAll() {
  if (!found()) return false;
  VQTouchableSprite* strip = s_->toolAt(B::kStrip);
  for (int i = 0; i < 4; ++i) {
    auto* tuft = static_cast<ZOL_Element*>(s_->hairTufts().at(static_cast<std::size_t>(i)));
    if (!awaitTouchable(strip, numbered("the strip for tuft ", i))) return false;
    useAt(strip, TestDriver::worldCenter(tuft));
    // A tuft that still shows right after the release was not hit, which is reported as a miss
    // instead of running into the wait's limit.
    if (tuft->getShow()) return fail(numbered("the strip missed tuft ", i));
    if (!await(numbered("the rip of tuft ", i),
               [this, strip] { return !s_->isStepBusy(B::kStrip) && atRest(strip); }))
      return false;
  }
  return true;
}

bool BackPlayer::pimplesAll() {
  if (!found()) return false;
  VQTouchableSprite* tool = s_->toolAt(B::kPimpleTool);
  for (int i = 0; i < 6; ++i) {
    auto* pimple = static_cast<ZOL_Element*>(s_->pimples().at(static_cast<std::size_t>(i)));
    if (pimple->getParent() == nullptr || !pimple->getShow()) continue;  // went with an overlapping one
    if (!awaitTouchable(tool, numbered("the pimple tool for pimple ", i))) return false;
    useAt(tool, TestDriver::worldCenter(pimple));
    if (pimple->getShow()) return fail(numbered("the pimple tool missed pimple ", i));
    // The squeeze is over when the pimple has left the node tree and the tool is still; hiding
    // alone comes earlier and proves only the hit.
    if (!await(numbered("the squeeze of pimple ", i),
               [pimple, tool] { return pimple->getParent() == nullptr && atRest(tool); }))
      return false;
  }
  return true;
}

bool BackPlayer::playFirstPage() {
  for (int q = 0; q < 4; ++q) {
    if (!scrubQuarter(q)) return false;
  }
  if (!rinseAll() || !wipeAll() || !stripAll() || !pimplesAll()) return false;
  // The locked oil is the one tool of the second page that does not pulse yet.
  VQTouchableSprite* oil = s_->toolAt(B::kOil);
  return await("the second page's slide",
               [this, oil] { return s_->isStepDone(B::kPimpleTool) && atRest(oil); });
}

bool BackPlayer::lampOnce() {
  if (!found()) return false;
  VQTouchableSprite* lamp = s_->toolAt(B::kUvLamp);
  if (!awaitTouchable(lamp, "the UV lamp")) return false;
  useAt(lamp, TestDriver::worldCenter(s_->getBackSprite()->getChildByTag(B::kSunburnTag)));
  // A hit locks the lamp, so a lamp that can still be touched has missed.
  if (lamp->isTouchEnabled()) return fail("the UV lamp missed the sunburn");
  return await("the UV lamp's work", [this] { return s_->isStepDone(B::kUvLamp); });
}

bool BackPlayer::placeStone(int i) {
  if (!found()) return false;
  VQTouchableSprite* stone = s_->stones().at(static_cast<std::size_t>(i));
  if (!awaitTouchable(stone, numbered("stone ", i))) return false;
  pickUp(stone);
  Node* m = marker(i);
  if (m == nullptr) return fail(numbered("no marker for stone ", i));
  bring(stone, TestDriver::worldPosition(m));
  release();
  // After the last one the plate comes in and offers stone 0.
  VQTouchableSprite* first = s_->stones().at(0);
  // While stones are being laid, the index moving past i ends the wait: stone 0 is done when the
  // index reaches 1. Once the phase changes, stone 0 becoming touchable is the sign instead.
  return await(numbered("the place of stone ", i), [this, i, first] {
    return s_->stonePhase() == 0 ? s_->stoneIndex() > i : first->isTouchEnabled();
  });
}

bool BackPlayer::returnStone(int i) {
  if (!found()) return false;
  VQTouchableSprite* stone = s_->stones().at(static_cast<std::size_t>(i));
  if (!awaitTouchable(stone, numbered("stone ", i) + " for the plate")) return false;
  Node* plate = s_->getPlate();
  if (plate == nullptr) return fail("no stone plate");
  useAt(stone, TestDriver::worldPosition(plate));
  // The stone counts as returned when it has become a child of the plate.
  return await(numbered("the return of stone ", i), [stone, plate] { return stone->getParent() == plate; });
}

// All stones are placed before any goes back, since the plate comes in only after the last one is
// laid.
bool BackPlayer::stonesAll() {
  for (int i = 0; i < B::kStoneCount; ++i) {
    if (!placeStone(i)) return false;
  }
  for (int i = 0; i < B::kStoneCount; ++i) {
    if (!returnStone(i)) return false;
  }
  return await("the plate's way out", [this] { return s_->isStepDone(B::kStones); });
}

bool BackPlayer::unlockOil() {
  if (!found()) return false;
  // The video is asked for only while the oil is badged; either way the step ends when the oil can
  // be touched.
  if (s_->isBadged()) unlockByVideo(s_->toolAt(B::kOil));
  return awaitTouchable(s_->toolAt(B::kOil), "the olive oil's unlock");
}

bool BackPlayer::pourOil() {
  if (!found()) return false;
  VQTouchableSprite* oil = s_->toolAt(B::kOil);
  if (!awaitTouchable(oil, "the olive oil")) return false;
  pickUp(oil);
  ZOL_PromptSp* arrow = s_->promptAt(1);
  if (arrow == nullptr) return fail("no arrow for the olive oil");
  bring(oil, TestDriver::worldPosition(arrow));
  // The arrow takes the oil while it is still held, so the hit is checked before the release: a
  // bottle that can still be touched has missed.
  if (oil->isTouchEnabled()) return fail("the olive oil missed its arrow");
  release();
  return await("the pour", [this] { return s_->massageState() == 1; });
}

// Needs the state 1 that pourOil waits for. The tap must bring state 2 at once; the right hand's
// disappearance then marks the end of the massage, and the result scene follows the balloons.
bool BackPlayer::massage() {
  if (!found()) return false;
  ZOL_PromptSp* massageFinger = s_->promptAt(5);
  if (massageFinger == nullptr) return fail("no massage finger");
  driver_.tap(TestDriver::worldCenter(massageFinger));
  if (s_->massageState() != 2) return fail("the massage tap");
  return await("the massage", [this] { return s_->getRightHand() == nullptr; }) &&
         awaitResultScene("the olive oil's balloons");
}
