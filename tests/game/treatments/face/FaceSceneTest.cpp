// The face treatment played by a scripted player with the session's seeded random source: each
// turn's marks, active tool, tip picture, prompts, page slide, durations, sounds, the three
// shower passes, the lotion's placements and taps, the locked toner and the end into the result
// scene; the face player's whole level from the level's intro; the bounded random draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "app/toolkit/ZOL_Element.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "engine/base/Counters.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_DisplayScene.h"
#include "game/support/FacePlayer.h"
#include "game/support/LevelIntroEntry.h"
#include "game/support/SceneTest.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/face/ZOL_FaceCleanScene.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using F = ZOL_FaceCleanScene;

// Plays the face treatment in ZOL_FaceCleanScene step by step through a test driver and a scripted
// FacePlayer, and checks the scene after each move. The fixture's start() runs a new scene and
// binds the scene pointer and the player to it; playTo() builds on that to bring the scene to a
// chosen turn, and the test then works that turn's tool by hand or through the player. Time passes
// only when the driver is stepped, so the waits between checks are part of what is tested. The
// toner's unlock lives in the stored settings and the client in the shared service, both outside
// the scene, so tests set them before the scene starts.
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kGrey(50, 50, 50);
// Store key of the toner's unlock. Written as true before start() it gives a scene whose toner is
// open at its turn; after a watched video it is read back as true.
const char* const kKey = "UNLOCK_FACECLEAN_SHUANGFUSHUI";

class Treatment_Face : public SceneTest {
 protected:
  // The lookup comes after two steps so that the scene is running and its nodes can be found. A
  // second call binds both members to the new scene, which the lock test relies on when it starts
  // a scene in each round. Gives null when no scene of the type is found.
  F* start() {
    driver().runScene(F::scene());
    driver().step(2);
    s_ = driver().findByClass<F>();
    face_ = std::make_unique<FacePlayer>(driver(), player());
    return s_;
  }
  FacePlayer& face() { return *face_; }
  // The scene with every turn before `step` played through by the scripted player; null when
  // one stalled.
  F* playTo(int step) {
    if (start() == nullptr) return nullptr;
    // The toner's turn has its own route through the player, so the ladder below serves the
    // earlier turns only.
    if (step >= F::kToner) return face().playToTheToner() ? s_ : nullptr;
    // Each line below plays one turn when the wanted step lies beyond it, so the order must follow
    // the scene's step constants. For kTowel the cleanser and the shower are played and wiping is
    // left to the test. The first turn that stalls leaves the flag false, which skips the
    // remaining turns and ends in null.
    bool played = true;
    if (step > F::kCleanser) played = face().cleanseAll();
    if (played && step > F::kShower) played = face().rinseFoam();
    if (played && step > F::kTowel) played = face().wipeAll();
    if (played && step > F::kNeedle) played = face().needleAll();
    if (played && step > F::kSwab) played = face().swabAll();
    if (played && step > F::kPen) played = face().penAll();
    if (played && step > F::kNoseStrip) played = face().stripNose();
    // A brush turn includes the shower pass that rinses its mask off, so playTo(kBrush2) hands
    // over a scene with the first mask already gone.
    if (played && step > F::kBrush1) played = face().brushAll(F::kBrush1) && face().rinseMask(1);
    if (played && step > F::kBrush2) played = face().brushAll(F::kBrush2) && face().rinseMask(2);
    return played ? s_ : nullptr;
  }
  // Needs a scene from start(), since it reads the fixture's scene pointer.
  VQTouchableSprite* tool(int step) const { return s_->toolAt(step); }
  // Looks among the body picture's own children. Marks, drops, blackheads and the lotion's blob
  // are found this way by their tags, and null means that nothing carries the tag at that moment.
  Node* child(int tag) const { return s_->getBodySprite()->getChildByTag(tag); }
  // Uses the tool at a world position, then lets the given seconds pass so that the effects of the
  // use can play out before the test looks.
  void useOn(int step, const Vec2& world, double wait) {
    face().use(step, world);
    driver().stepSeconds(wait);
  }
  void grabShower() {
    face().grabShower();
    driver().step(1);
  }
  // Split at the last mark so that the needle can be checked on its way home. A failed ASSERT here
  // leaves this helper only, not the test that called it.
  void needleAll() {
    ASSERT_TRUE(face().needleToLastMark());
    EXPECT_TRUE(tool(F::kNeedle)->isTouchEnabled()) << "on until it is home";
    ASSERT_TRUE(face().needleHome());
  }

  // Borrowed from the running scene, not owned; it must not be used once that scene has been
  // replaced.
  F* s_ = nullptr;
  std::unique_ptr<FacePlayer> face_;
};

TEST_F(Treatment_Face, BodyEyesProblemsAndDeskAtTheStart) {
  // Set before the scene is built, because the body picture is chosen by this index: 3 gives
  // body_body_3.png.
  GameSharedService::getGameInstance()->setPeopleIndex(3);
  F* s = start();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TestDriver::pictureOf(s->getBodySprite()), "body_body_3.png");
  EXPECT_EQ(s->getBodyNode(), s->getBodySprite()) << "the picture itself is the body";
  EXPECT_EQ(TestDriver::pictureOf(s->getFaceSprite()), "body_bq_19.png");
  EXPECT_TRUE(s->blinks());
  for (int tag : {6010, 6011, 6012, 6013, 6030, 6031, 6040, 6070}) EXPECT_NE(child(tag), nullptr) << tag;
  // Both masks exist from the start as five pieces each at opacity 0. Brushing brings them up to
  // 255, and rinsing empties the list.
  for (int m : {1, 2}) {
    ASSERT_EQ(s->maskPieces(m).size(), 5u);
    for (Node* p : s->maskPieces(m)) EXPECT_EQ(p->getOpacity(), 0);
  }
  EXPECT_TRUE(tool(F::kCleanser)->isTouchEnabled());
  EXPECT_TRUE(ScenePlayer::pulses(tool(F::kCleanser)));
  // Walks the step constants as consecutive numbers from the shower to the toner; at the start the
  // cleanser alone takes touches.
  for (int step = F::kShower; step <= F::kToner; ++step) EXPECT_FALSE(tool(step)->isTouchEnabled()) << step;
  EXPECT_EQ(tool(F::kTowel)->getColor(), kGrey);
  EXPECT_GT(TestDriver::worldPosition(tool(F::kShower)).x, kSizeDevice.width);
  EXPECT_NE(tool(F::kToner)->getChildByTag(F::kBadgeTag), nullptr);
  EXPECT_EQ(s->getDoneButton()->getParent()->getParent(), s->getSubLayer(F::kTopLayer));
  EXPECT_NE(driver().findByPicture("ui_tsjm_top.png"), nullptr);
  EXPECT_EQ(driver().findByPicture("ui_bg_tz.png"), nullptr);
  // The index is kept by the shared service and not by the scene, so it is set to 1 again here.
  GameSharedService::getGameInstance()->setPeopleIndex(1);
}

// Cleanser: three places, the eyes close for good, the shower slides in.
TEST_F(Treatment_Face, CleanserOnThreePlacesClosesTheEyesAndBringsTheShower) {
  F* s = playTo(F::kCleanser);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width;
  VQTouchableSprite* cleanser = tool(F::kCleanser);
  pickUp(cleanser);
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_19.png");
  EXPECT_EQ(TestDriver::pictureOf(cleanser), "face_xmn_1.png");
  EXPECT_EQ(s->targetArrows().size(), 3u);
  // Arriving at the arrow is enough to start the use: the checks that follow hold without a
  // release. The cleanser is locked while it works, and the used place's arrow goes at once, from
  // three to two.
  bring(cleanser, TestDriver::worldCenter(s->targetArrows().at(0)));
  EXPECT_FALSE(cleanser->isTouchEnabled());
  EXPECT_FALSE(s->blinks());
  EXPECT_EQ(TestDriver::pictureOf(s->getFaceSprite()), "body_bq_3.png");
  EXPECT_EQ(s->targetArrows().size(), 2u);
  driver().stepSeconds(1.0);
  EXPECT_GE(s->foamBubbles().size(), 20u);
  EXPECT_LE(s->foamBubbles().size(), 22u);
  EXPECT_TRUE(cleanser->isTouchEnabled());
  EXPECT_FLOAT_EQ(cleanser->getScale(), 0.8f);
  // The first place was done by hand above, so two more make three. Index 0 is good for both
  // rounds because a used place drops out of the list.
  for (int k = 0; k < 2; ++k) useOn(F::kCleanser, TestDriver::worldCenter(s->targetArrows().at(0)), 1.0);
  EXPECT_FALSE(cleanser->isTouchEnabled());
  // The shower's count names the pass it is brought in for, so it is 1 before the first rinse, 2
  // after the first mask and 3 after the second.
  EXPECT_EQ(s->useCountAt(F::kShower), 1);
  driver().stepSeconds(0.4);
  VQTouchableSprite* shower = tool(F::kShower);
  EXPECT_NEAR(TestDriver::worldPosition(shower).x, 0.78f * W, 0.5f);
  ScenePlayer::expectActive(shower);
}

// Shower pass 1: sound, capped at 0.68 H, the foam gone, drops, towel.
TEST_F(Treatment_Face, FirstShowerPassRinsesTheFoamLeavesDropsAndGoesOut) {
  F* s = playTo(F::kShower);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width, H = kSizeDevice.height;
  VQTouchableSprite* shower = tool(F::kShower);
  grabShower();
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_20.png");
  EXPECT_EQ(sounds("shower.mp3"), 1);
  // Aims above the permitted height on purpose; the shower stops at 0.68 of the screen's height
  // instead of following the finger.
  bring(shower, Vec2(300, 950));
  EXPECT_NEAR(TestDriver::worldPosition(shower).y, 0.68f * H, 0.5f);
  // Letting go with foam left must not end the turn: the shower becomes touchable again within 0.4
  // s, and the rinse can be taken up once more.
  release();
  EXPECT_FALSE(s->isStepDone(F::kShower)) << "foam left";
  driver().stepSeconds(0.4);
  EXPECT_TRUE(shower->isTouchEnabled());
  ASSERT_TRUE(face().rinseFoam());
  EXPECT_TRUE(s->foamBubbles().empty());
  EXPECT_TRUE(s->isStepDone(F::kShower));
  // The drops left by this pass carry the tags 10 to 17, counted up from the base.
  EXPECT_EQ(s->dropTagBase(), 10);
  for (int i = 0; i < 8; ++i) EXPECT_NE(child(10 + i), nullptr);
  // Done and out: it sends itself off-screen again every 0.3 s while the flag stays set.
  driver().stepSeconds(0.8);  // home, then out
  EXPECT_NEAR(TestDriver::worldPosition(shower).x, 1.5f * W, 0.5f);
  driver().stepSeconds(1.0);
  EXPECT_TRUE(s->isStepDone(F::kShower));
  EXPECT_TRUE(shower->getNumberOfRunningActions() > 0) << "the way out runs again";
  EXPECT_FALSE(shower->isTouchEnabled());
}

// Towel, needle (marks), swab, pen (the second page).
TEST_F(Treatment_Face, TowelNeedleSwabAndPenLeadToTheSecondPage) {
  F* s = playTo(F::kTowel);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width;
  ASSERT_TRUE(face().wipeAll());
  EXPECT_TRUE(s->isStepDone(F::kTowel));
  EXPECT_TRUE(tool(F::kNeedle)->isTouchEnabled());
  needleAll();
  EXPECT_TRUE(s->isStepDone(F::kNeedle));
  // The needle leaves four marks with consecutive tags. They are the swab's targets, which is why
  // the swab's use count ends at 4.
  for (int i = 0; i < 4; ++i) EXPECT_NE(child(F::kMarkTag + i), nullptr) << i;
  EXPECT_FALSE(tool(F::kNeedle)->isTouchEnabled()) << "off once home";
  ASSERT_TRUE(face().swabAll());
  EXPECT_EQ(s->useCountAt(F::kSwab), 4);
  EXPECT_TRUE(s->isStepDone(F::kSwab));
  ASSERT_TRUE(face().penAll());
  EXPECT_TRUE(s->isStepDone(F::kPen));
  // These tools belong to the page that has slid away to the left. The shower is not in the list
  // because it comes back for both masks.
  for (int step : {F::kCleanser, F::kTowel, F::kNeedle, F::kSwab, F::kPen}) {
    EXPECT_NEAR(TestDriver::worldPosition(tool(step)).x, -1.5f * W, 0.5f) << step;
  }
  VQTouchableSprite* strip = tool(F::kNoseStrip);
  EXPECT_TRUE(strip->isTouchEnabled());
  EXPECT_EQ(s->getHolder(F::kNoseStrip)->getColor(), kWhite);
  EXPECT_FALSE(ScenePlayer::pulses(s->getHolder(F::kNoseStrip))) << "white without a pulse";
}

// Nose strip: one use, off to the right for good.
TEST_F(Treatment_Face, NoseStripIsUsedOnceAndLeavesForGood) {
  F* s = playTo(F::kNoseStrip);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width;
  VQTouchableSprite* strip = tool(F::kNoseStrip);
  // The 2.6 s cover both the fading of the blackheads and the strip's way out. The blackheads stay
  // in the tree at opacity 0, so the lookup by tag still finds them afterwards.
  useOn(F::kNoseStrip, TestDriver::worldCenter(child(F::kBlackheadTag)), 2.6);
  EXPECT_EQ(child(F::kBlackheadTag)->getOpacity(), 0);
  EXPECT_TRUE(s->isStepDone(F::kNoseStrip));
  EXPECT_NEAR(TestDriver::worldPosition(strip).x, 1.2f * W, 0.5f);
}

// First brush, shower pass 2, second brush, shower pass 3.
TEST_F(Treatment_Face, BrushMasksAndTheirShowerPasses) {
  F* s = playTo(F::kBrush1);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width;
  VQTouchableSprite* shower = tool(F::kShower);
  ASSERT_TRUE(face().brushAll(F::kBrush1));
  // The flag tells which mask is on the face: true after the first brush, false after the second.
  EXPECT_TRUE(s->isFirstMask());
  EXPECT_TRUE(s->isStepDone(F::kBrush1));
  for (Node* p : s->maskPieces(1)) EXPECT_EQ(p->getOpacity(), 255);
  EXPECT_EQ(s->useCountAt(F::kShower), 2);
  EXPECT_NEAR(TestDriver::worldPosition(shower).x, 0.78f * W, 0.5f) << "in again for the second pass";
  ASSERT_TRUE(face().rinseMask(1));
  // Rinsed pieces leave the list altogether, so a finished pass shows as an empty list and not as
  // pieces at opacity 0.
  EXPECT_TRUE(s->maskPieces(1).empty());
  EXPECT_TRUE(tool(F::kBrush2)->isTouchEnabled());
  ASSERT_TRUE(face().brushAll(F::kBrush2));
  EXPECT_FALSE(s->isFirstMask());
  EXPECT_EQ(s->useCountAt(F::kShower), 3);
  ASSERT_TRUE(face().rinseMask(2));
  EXPECT_TRUE(s->maskPieces(2).empty());
  VQTouchableSprite* lotion = tool(F::kLotion);
  EXPECT_TRUE(lotion->isTouchEnabled());
}

// Lotion: five placements, each tapped away; the fifth tap ends the turn.
TEST_F(Treatment_Face, LotionPlacementsAreEachTappedAwayAndTheFifthEndsTheTurn) {
  F* s = playTo(F::kLotion);
  ASSERT_NE(s, nullptr);
  VQTouchableSprite* lotion = tool(F::kLotion);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    pickUp(lotion);
    // One arrow goes with each placement: five are shown when k is 0 and one when k is 4.
    EXPECT_EQ(s->targetArrows().size(), static_cast<std::size_t>(5 - k));
    bring(lotion, TestDriver::worldCenter(s->targetArrows().at(0)));
    release();
    driver().stepSeconds(1.2);
    // State 1 means that a blob waits for its tap, and state 2 that it has been tapped. The turn
    // is still open here even after the fifth placement, because the tap completes it.
    EXPECT_EQ(s->lotionTapState(), 1);
    EXPECT_FALSE(lotion->isTouchEnabled()) << "not while a blob waits";
    ASSERT_NE(s->promptAt(6), nullptr) << "the finger on the blob";
    EXPECT_FALSE(s->isStepDone(F::kLotion));
    driver().tap(TestDriver::worldCenter(child(F::kBlobTag)));
    driver().step(1);
    EXPECT_EQ(s->lotionTapState(), 2);
    driver().stepSeconds(0.7);
    // The blob has to be gone before the next round, which looks up its own blob by the same tag.
    EXPECT_EQ(child(F::kBlobTag), nullptr);
  }
  EXPECT_TRUE(s->isStepDone(F::kLotion));
}

// Toner at its turn, locked: white, untouchable, the done button shown; the video unlocks it.
TEST_F(Treatment_Face, LockedTonerWaitsForTheVideoBesideTheDoneButton) {
  F* s = playTo(F::kToner);
  ASSERT_NE(s, nullptr);
  VQTouchableSprite* toner = tool(F::kToner);
  EXPECT_EQ(toner->getColor(), kWhite);
  EXPECT_FALSE(toner->isTouchEnabled());
  EXPECT_TRUE(s->getDoneButton()->isVisible());
  completeVideo();
  EXPECT_TRUE(toner->isTouchEnabled());
  // Read through a reloaded store, so it holds only if the unlock was written out and not just
  // kept in memory.
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kKey, false));
}

// Toner: the spray sounds every 0.5 s, the balloons on the running scene, the result.
TEST_F(Treatment_Face, TonerSpraysUntilTheBalloonsAndTheResultScene) {
  F* s = playTo(F::kToner);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(face().unlockToner());
  VQTouchableSprite* toner = tool(F::kToner);
  ASSERT_TRUE(face().sprayToner());
  EXPECT_FALSE(toner->isTouchEnabled());
  // With a sound every 0.5 s, one is expected at 0.4 s and at least two by 1.0 s.
  driver().stepSeconds(0.4);
  EXPECT_EQ(sounds("penwu.mp3"), 1);
  driver().stepSeconds(0.6);
  EXPECT_GE(sounds("penwu.mp3"), 2);
  driver().stepSeconds(0.3);
  UI_CheerfulBalloon* balloons = driver().findByClass<UI_CheerfulBalloon>();
  ASSERT_NE(balloons, nullptr);
  EXPECT_EQ(balloons->getParent(), engine::Director::getInstance()->getRunningScene());
  EXPECT_EQ(balloons->getLocalZOrder(), 160);
  // Counted once the balloons are up. A timer still running at 0.5 s would add about two sounds in
  // the next second, so an equal count shows that it has stopped.
  const long sprays = sounds("penwu.mp3");
  driver().stepSeconds(1.0);
  EXPECT_EQ(sounds("penwu.mp3"), sprays) << "the timer stopped at the return";
  // Kept from before the change of scene; the last check finds the same node still attached to a
  // parent once the result scene is up.
  Node* body = s->getBodySprite();
  // The limit of 900 frames keeps a stalled ending from running on without end; the ASSERT after
  // it decides whether the result scene came.
  player().framesUntil([&] { return driver().findByClass<ZOL_DisplayScene>() != nullptr; }, 900);
  ASSERT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 3);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_3_PASSED_1", false));
  EXPECT_EQ(TestDriver::pictureOf(driver().findByPicture("body_bq_1.png")), "body_bq_1.png") << "eyes open";
  EXPECT_NE(body->getParent(), nullptr);
}

// The level as the game opens it for a new player (launched, client 1, the level's intro and its
// start button), played by the face player alone to the result scene.
TEST_F(Treatment_Face, PlayerTakesTheLevelFromTheIntroToTheResult) {
  GameApplication game;
  ASSERT_TRUE(LevelIntroEntry::open<F>(driver(), 3));
  ASSERT_TRUE(driver().findByClass<F>()->getVideoBadge() != nullptr)
      << "the toner locked, as for a new player";

  // A player of its own, because start() is not called here and the fixture's player is still
  // null.
  FacePlayer face(driver());
  ASSERT_TRUE(face.playToResult());
  EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_3_PASSED_1", false));
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kKey, false)) << "unlocked by the watched video";
}

// The toner's lock by when the video completes, as for the leg.
TEST_F(Treatment_Face, LockedTonerByWhenTheVideoCompletes) {
  enum When { kKeyAtEntry, kAtItsTurn, kNever };
  // Three rounds: the key stored before the scene starts, the video watched at the toner's turn,
  // and no video at all.
  for (When when : {kKeyAtEntry, kAtItsTurn, kNever}) {
    SCOPED_TRACE(static_cast<int>(when));
    // Written in every round, false included, because the round with the video stores true and
    // would otherwise open the toner for the round after it.
    driver().store()->setBoolForKey(kKey, when == kKeyAtEntry);
    driver().store()->flush();
    // Cleared so that the 3 expected at the end of the last round can come only from that round's
    // own ending.
    GameSharedService::getGameInstance()->setSceneId(0);
    F* s = start();
    ASSERT_NE(s, nullptr);
    VQTouchableSprite* toner = tool(F::kToner);
    EXPECT_EQ(toner->getChildByTag(F::kBadgeTag) != nullptr, when != kKeyAtEntry);
    ASSERT_TRUE(face().playToTheToner());
    const bool unlocked = when == kKeyAtEntry;
    EXPECT_EQ(s->getDoneButton()->isVisible(), !unlocked);
    EXPECT_EQ(toner->isTouchEnabled(), unlocked);
    if (when == kAtItsTurn) {
      completeVideo();
      EXPECT_FALSE(s->getDoneButton()->isVisible());
      EXPECT_TRUE(toner->isTouchEnabled());
    }
    if (when == kNever) {
      // The done button skips the toner: the result scene is there after three steps, with no
      // balloons and with the key still false.
      driver().tap(s->getDoneButton());
      driver().step(3);
      EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
      EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
      EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 3);
      EXPECT_FALSE(driver().reloadStore()->getBoolForKey(kKey, false));
      continue;
    }
    ASSERT_TRUE(face().sprayToner());
    EXPECT_FALSE(toner->isTouchEnabled());
  }
}

// The gift button mid-dab: the swab's work waits under the catalogue and goes on after.
TEST_F(Treatment_Face, GiftButtonTripMidStepResumesTheWork) {
  GameApplication::installRoutes();
  F* s = start();
  ASSERT_TRUE(face().cleanseAll());
  ASSERT_TRUE(face().rinseFoam());
  ASSERT_TRUE(face().wipeAll());
  needleAll();
  VQTouchableSprite* swab = tool(F::kSwab);
  pickUp(swab);
  bring(swab, TestDriver::worldCenter(child(F::kMarkTag)));
  // Eight steps put the swab in the middle of its dab, so the trip to the catalogue interrupts
  // work that is under way.
  driver().step(8);
  release();
  driver().tap(driver().findByPicture("common/ui_gift.png"));
  driver().step(3);
  ASSERT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  // Taken once the catalogue is up. The same position 2 s later shows that the swab's movement
  // stands still under the other scene.
  const Vec2 atPush = swab->getPosition();
  driver().stepSeconds(2.0);
  EXPECT_EQ(swab->getPosition(), atPush);
  engine::Director::getInstance()->popScene();
  driver().step(2);
  // Popping brings back the very same scene object and not a rebuilt one, so the swab goes on from
  // where it stopped. The use count of 1 below shows that the interrupted dab was counted once,
  // neither lost nor repeated.
  EXPECT_EQ(driver().findByClass<F>(), s);
  driver().stepSeconds(1.0);
  EXPECT_TRUE(swab->isTouchEnabled());
  EXPECT_EQ(s->useCountAt(F::kSwab), 1);
}

// Playing the level through and leaving it puts the engine's counters back where they were.
TEST_F(Treatment_Face, LeavingTheLevelPutsTheCountersBack) {
  using engine::counters;
  // With the key stored, the toner is open at its turn and the level can be played to its end
  // without a video.
  driver().store()->setBoolForKey(kKey, true);
  driver().store()->flush();
  // The baseline is taken on an empty scene after a few steps, and the closing count on another
  // empty scene after as many. The scene's own node is thus in both counts, and a node, listener
  // or timer left over from the level shows up as a difference.
  driver().runScene(engine::Scene::create());
  driver().step(3);
  const long nodes = counters().liveNodes;
  const long listeners = counters().liveListeners;
  const long timers = counters().liveTimers;
  start();
  ASSERT_TRUE(face().playToTheToner());
  ASSERT_TRUE(face().sprayToner());
  driver().stepSeconds(8.0);
  ASSERT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  driver().runScene(engine::Scene::create());
  driver().step(3);
  EXPECT_EQ(counters().liveNodes, nodes);
  EXPECT_EQ(counters().liveListeners, listeners);
  EXPECT_EQ(counters().liveTimers, timers);
}

// The dialogs' answers of the face. All tools used removes every prompt and
// leaves the level going; a tool purchase stores "ui_js_7.png", flushes it and posts the coins'
// notice.
TEST_F(Treatment_Face, AllToolsUsedRemovesEveryPromptAndThePurchaseStoresItsKey) {
  F* s = start();
  ASSERT_NE(s, nullptr);
  pickUp(tool(F::kCleanser));
  // Counts the filled prompt slots, which are numbered from 1 up to and including kPromptSlots.
  auto prompts = [s] {
    int n = 0;
    for (int slot = 1; slot <= F::kPromptSlots; ++slot) n += s->promptAt(slot) != nullptr;
    return n;
  };
  ASSERT_GT(prompts(), 0);
  release();
  driver().step();
  // The prompts outlast the release, so the zero further down is the work of
  // onAllToolsHavedUsed().
  ASSERT_GT(prompts(), 0);
  s->onAllToolsHavedUsed();
  EXPECT_EQ(prompts(), 0);
  driver().stepSeconds(0.5);
  EXPECT_EQ(driver().findByClass<F>(), s) << "the level goes on";

  int posted = 0;
  // The callback holds a reference to the local counter, so the observer has to be removed before
  // the test returns.
  engine::NotificationCenter::getInstance()->addObserver(
      nullptr, [&posted](engine::Ref*) { ++posted; }, "NOTIFICATION_COINS_NUM_CHANGE");
  // Checked before the purchase, so that the true read afterwards can come only from it.
  EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("ui_js_7.png", false));
  s->onToolPurchaseSucceeded(F::kToner);
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("ui_js_7.png", false));
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("ui_js_7.png", false)) << "flushed";
  engine::NotificationCenter::getInstance()->removeObserver(nullptr, "NOTIFICATION_COINS_NUM_CHANGE");
}

// The draw over [min, max] reaches both ends and never loops on an empty range.
TEST_F(Treatment_Face, GetRandomIsABoundedDraw) {
  // Two ranges of a single value, one turned round, one that crosses zero and one plain. For {5,
  // 2} the draw gives its min, 5.
  const struct { int min, max; } kRanges[] = {{0, 0}, {3, 3}, {5, 2}, {-2, 1}, {0, 3}};
  for (const auto& range : kRanges) {
    SCOPED_TRACE(std::to_string(range.min) + ".." + std::to_string(range.max));
    bool low = false, high = false;
    // The two real ranges hold four values each. The chance of missing one given end in 400 even
    // draws is 0.75 to the power of 400, which is as good as zero, so the check on both ends does
    // not depend on luck.
    for (int k = 0; k < 400; ++k) {
      const int v = F::getRandom(range.min, range.max);
      if (range.max <= range.min) {
        EXPECT_EQ(v, range.min);
        continue;
      }
      EXPECT_GE(v, range.min);
      EXPECT_LE(v, range.max);
      low = low || v == range.min;
      high = high || v == range.max;
    }
    // A single or reversed range takes the continue above and leaves both flags false, so the ends
    // are checked for real ranges only.
    if (range.max > range.min) {
      EXPECT_TRUE(low && high);
    }
  }
}

}  // namespace
