/*
 * Plays the face treatment as a chain of turns, each built the same way: find the running scene,
 * drag the turn's tool onto targets read from the scene, then run frames until the scene's own
 * state shows the turn is over. Targets are children of the body sprite found by tag, or lists the
 * scene hands out. The turns must run in the order playToTheToner gives, because several end by
 * waiting for the tool the next one picks up. The first turn that fails returns false and stops
 * the chain.
 */
#include "game/support/FacePlayer.h"

#include <gtest/gtest.h>

#include "app/toolkit/VQTouchableSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestDriver.h"
#include "treatments/face/ZOL_FaceCleanScene.h"

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using F = ZOL_FaceCleanScene;

FacePlayer::FacePlayer(TestDriver& driver) : TreatmentPlayer(driver, "face player") {}

FacePlayer::FacePlayer(TestDriver& driver, ScenePlayer& finger)
    : TreatmentPlayer(driver, finger, "face player") {}

F* FacePlayer::scene() const { return driver_.findByClass<F>(); }

// Returns nothing, so a missing scene shows only as a test failure; callers that must stop look
// the scene up themselves first.
void FacePlayer::use(int step, const Vec2& world) {
  const F* s = scene();
  if (s == nullptr) {
    noScene("a tool's use");
    return;
  }
  const VQTouchableSprite* tool = s->toolAt(step);
  finger().grab(tool);
  finger().bringTo(tool, world);
  finger().release();
}

// One use, then frames until the tool is back on for its next use or its turn is over.
bool FacePlayer::useAndWait(int step, const Vec2& world, const char* what) {
  F* s = scene();
  if (s == nullptr) return noScene(what);
  use(step, world);
  const VQTouchableSprite* tool = s->toolAt(step);
  // Either sign ends the wait: between uses the tool becomes touchable again, while after its last
  // use the finished step is enough, even if the tool stays off.
  return awaitIn<F>(what, [s, tool, step] { return tool->isTouchEnabled() || s->isStepDone(step); });
}

void FacePlayer::grabShower() {
  const F* s = scene();
  if (s == nullptr) {
    noScene("the shower");
    return;
  }
  // Grabs beside the tool's position rather than on it: with the shower at (500, 300) the finger
  // goes down at (520, 280).
  finger().grabAt(TestDriver::worldPosition(s->toolAt(F::kShower)) + Vec2(20, -20));
}

// The callers pass copies of the scene's lists, since each move runs frames in which the scene may
// take rinsed pieces out of its own. With no targets the shower is just picked up and let go.
void FacePlayer::showerOver(const std::vector<Node*>& targets) {
  const F* s = scene();
  if (s == nullptr) {
    noScene("a shower pass");
    return;
  }
  grabShower();
  const VQTouchableSprite* shower = s->toolAt(F::kShower);
  for (Node* n : targets) finger().bringTo(shower, TestDriver::worldCenter(n));
  finger().release();
}

Vec2 FacePlayer::sprayPoint() const {
  const F* s = scene();
  if (s == nullptr) return Vec2();
  const engine::Sprite* body = s->getBodySprite();
  const engine::Rect box = body->getBoundingBox();
  // The box is in the parent's space, yet its middle is converted as a point of the body's own
  // space, to match the scene's test. For an unscaled 400 by 600 body centred at (320, 480) under
  // a parent at the world's origin, the middle (320, 480) is added to the corner (120, 180),
  // giving (440, 660), not the centre seen on screen.
  return body->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
}

// Leaves the finger down on return, so the caller decides when to let go: the towel is released at
// once, the needle only in needleHome. Each tag is looked up just before its move, and a target no
// longer there is skipped.
void FacePlayer::sweep(const F* s, int step, int firstTag, int count) {
  const VQTouchableSprite* tool = s->toolAt(step);
  finger().grab(tool);
  for (int i = 0; i < count; ++i) {
    if (Node* target = s->getBodySprite()->getChildByTag(firstTag + i))
      finger().bringTo(tool, TestDriver::worldCenter(target));
  }
}

bool FacePlayer::placeOnArrow(const F* s, int step, const char* what) {
  const VQTouchableSprite* tool = s->toolAt(step);
  finger().grab(tool);  // the turn's first pick-up puts its arrows on the face
  // Read only after the grab, since before it the arrows may not be there yet. The finger is
  // lifted even when there are none, so a failed turn does not leave it holding the tool.
  const bool placed = !s->targetArrows().empty();
  if (placed) finger().bringTo(tool, TestDriver::worldCenter(s->targetArrows().at(0)));
  finger().release();
  return placed || missing(what);
}

// --- The turns ---

bool FacePlayer::cleanseAll() {
  F* s = scene();
  if (s == nullptr) return noScene("the cleanser");
  const VQTouchableSprite* cleanser = s->toolAt(F::kCleanser);
  for (int k = 0; k < 3; ++k) {
    if (!placeOnArrow(s, F::kCleanser, "the cleanser's places")) return false;
    // After the third place the cleanser need not come back on; the shower's use count rising
    // above 0 ends the wait instead.
    if (!awaitIn<F>("the cleanser's return",
                    [&] { return cleanser->isTouchEnabled() || s->useCountAt(F::kShower) > 0; }))
      return false;
  }
  // The count alone is not enough: the shower must also stand at its desk place, or rinseFoam
  // would reach for it while it is still moving.
  return awaitIn<F>("the shower's way in",
                    [&] { return s->useCountAt(F::kShower) == 1 && atDeskPlace(s, F::kShower); });
}

bool FacePlayer::rinseFoam() {
  F* s = scene();
  if (s == nullptr) return noScene("shower pass 1");
  showerOver(copyOf(s->foamBubbles()));
  return awaitIn<F>(
      "shower pass 1", [s] { return s->isStepDone(F::kShower); }, 30);
}

bool FacePlayer::wipeAll() {
  F* s = scene();
  if (s == nullptr) return noScene("the towel");
  sweep(s, F::kTowel, s->dropTagBase(), 8);
  finger().release();
  return awaitIn<F>(
      "the towel", [s] { return s->isStepDone(F::kTowel); }, 30);
}

bool FacePlayer::needleToLastMark() {
  F* s = scene();
  if (s == nullptr) return noScene("the needle");
  // The needle is still held when this returns; needleHome has to follow before another tool is
  // taken.
  sweep(s, F::kNeedle, F::kSpotTag, 4);
  return awaitIn<F>("the needle's marks", [s] { return s->isStepDone(F::kNeedle); });
}

bool FacePlayer::needleHome() {
  F* s = scene();
  if (s == nullptr) return noScene("the needle's way home");
  finger().release();
  const VQTouchableSprite* needle = s->toolAt(F::kNeedle);
  // Here touch going off is the sign of success, the reverse of the waits between uses of the
  // swab, pen and brushes.
  return awaitIn<F>("the needle's way home", [needle] { return !needle->isTouchEnabled(); });
}

bool FacePlayer::needleAll() { return needleToLastMark() && needleHome(); }

bool FacePlayer::swabAll() {
  F* s = scene();
  if (s == nullptr) return noScene("the swab");
  for (int i = 0; i < 4; ++i) {
    Node* mark = s->getBodySprite()->getChildByTag(F::kMarkTag + i);
    // A mark that is not found is passed over, but that cannot hide a failure: the wait below
    // still asks for the whole step to be done.
    if (mark != nullptr && !useAndWait(F::kSwab, TestDriver::worldCenter(mark), "the swab")) return false;
  }
  return awaitIn<F>(
      "the swab's turn", [s] { return s->isStepDone(F::kSwab); }, 1);
}

bool FacePlayer::penAll() {
  F* s = scene();
  if (s == nullptr) return noScene("the pen");
  for (int i = 0; i < 2; ++i) {
    Node* circle = s->getBodySprite()->getChildByTag(F::kCircleTag + i);
    if (circle != nullptr && !useAndWait(F::kPen, TestDriver::worldCenter(circle), "the pen")) return false;
  }
  // Three things must hold, since the nose strip arrives with the new page: the pen's step is
  // over, the strip has reached its place, and it accepts touches. stripNose grabs it without
  // waiting.
  return awaitIn<F>("the second desk page", [&] {
    return s->isStepDone(F::kPen) && atDeskPlace(s, F::kNoseStrip) &&
           s->toolAt(F::kNoseStrip)->isTouchEnabled();
  });
}

bool FacePlayer::stripNose() {
  F* s = scene();
  if (s == nullptr) return noScene("the nose strip");
  Node* blackheads = s->getBodySprite()->getChildByTag(F::kBlackheadTag);
  // This turn has a single target, so its absence is a failure here and not a skip as with the
  // swab's marks.
  if (blackheads == nullptr) return missing("the nose strip's target");
  use(F::kNoseStrip, TestDriver::worldCenter(blackheads));
  return awaitIn<F>("the nose strip", [s] { return s->isStepDone(F::kNoseStrip); });
}

bool FacePlayer::brushAll(int step) {
  F* s = scene();
  if (s == nullptr) return noScene("a mask brush");
  const char* what = step == F::kBrush1 ? "the first mask brush" : "the second mask brush";
  // Any step other than kBrush1 is taken as the second brush and works on mask 2. The pieces are
  // copied because every use runs frames before the next piece is read.
  for (Node* piece : copyOf(s->maskPieces(step == F::kBrush1 ? 1 : 2))) {
    if (!useAndWait(step, TestDriver::worldCenter(piece), what)) return false;
  }
  return awaitIn<F>("the shower's way in for a mask",
                    [&] { return s->isStepDone(step) && atDeskPlace(s, F::kShower); });
}

bool FacePlayer::rinseMask(int which) {
  F* s = scene();
  if (s == nullptr) return noScene("a mask's shower pass");
  // All three shower passes wait on the same kShower step; `which` picks the pieces to pass over
  // and the name given in a failure.
  showerOver(copyOf(s->maskPieces(which)));
  return awaitIn<F>(
      which == 1 ? "shower pass 2" : "shower pass 3", [s] { return s->isStepDone(F::kShower); }, 30);
}

bool FacePlayer::placeAndTap() {
  F* s = scene();
  if (s == nullptr) return noScene("the lotion");
  const VQTouchableSprite* lotion = s->toolAt(F::kLotion);
  if (!placeOnArrow(s, F::kLotion, "the lotion's places")) return false;
  // The tap has to wait for state 1, when the blob is there to be tapped; state 0 afterwards shows
  // that the tap was taken. The lotion must then be back on, or its step done, before another
  // placement.
  if (!awaitIn<F>("the lotion's blob", [s] { return s->lotionTapState() == 1; })) return false;
  Node* blob = s->getBodySprite()->getChildByTag(F::kBlobTag);
  if (blob == nullptr) return missing("the lotion's blob to tap");
  driver_.tap(TestDriver::worldCenter(blob));
  return awaitIn<F>("the blob tapped away", [s, lotion] {
    return s->lotionTapState() == 0 && (lotion->isTouchEnabled() || s->isStepDone(F::kLotion));
  });
}

bool FacePlayer::lotionAll() {
  F* s = scene();
  // Stops as soon as the step is done, and after five placements at most, so a lotion that never
  // finishes fails in the wait below instead of looping on.
  for (int k = 0; k < 5 && s != nullptr && !s->isStepDone(F::kLotion); ++k) {
    if (!placeAndTap()) return false;
  }
  return awaitIn<F>(
      "the lotion's turn", [s] { return s->isStepDone(F::kLotion); }, 1);
}

bool FacePlayer::playToTheToner() {
  // Each brush is followed by the rinse of its own mask, because brushAll ends with the shower
  // back on the desk for exactly that.
  return cleanseAll() && rinseFoam() && wipeAll() && needleAll() && swabAll() && penAll() && stripNose() &&
         brushAll(F::kBrush1) && rinseMask(1) && brushAll(F::kBrush2) && rinseMask(2) && lotionAll();
}

bool FacePlayer::unlockToner() {
  F* s = scene();
  if (s == nullptr) return noScene("the toner's lock");
  // A toner without the badge skips the video, so the same call serves both a locked and an
  // unlocked start.
  if (s->isBadged()) unlockByVideo(s->toolAt(F::kToner));
  return awaitTouchable(s->toolAt(F::kToner), "the toner's lock", 30);
}

bool FacePlayer::sprayToner() {
  F* s = scene();
  if (s == nullptr) return noScene("the toner");
  use(F::kToner, sprayPoint());
  const VQTouchableSprite* toner = s->toolAt(F::kToner);
  // The toner going untouchable only shows that the spray was accepted; the rest of the level is
  // waited for in playToResult.
  return awaitIn<F>(
      "the toner on the face", [toner] { return !toner->isTouchEnabled(); }, 1);
}

bool FacePlayer::playToResult() {
  if (!playToTheToner() || !unlockToner() || !sprayToner()) return false;
  return awaitResultScene("the balloons' end");
}
