// The back treatment played by a scripted player (BackPlayer) with the session's seeded random
// source: each step's marks, active tool, tip picture, prompts, page slide, durations, sounds and
// particles, the hot stones' placing and gathering, the poured and massaged oil, the locked olive
// oil and the end into the result scene; the level entered through the game's flow and played
// through; the foam's place draw on pictures of any width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "flow/ZOL_DisplayScene.h"
#include "game/support/BackPlayer.h"
#include "game/support/LevelIntroEntry.h"
#include "game/support/SceneTest.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/back/ZOL_BackSpaScene.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using B = ZOL_BackSpaScene;

const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kGrey(50, 50, 50);
// The store key that holds the olive oil's lock. With true in the store before start() the oil
// comes without its badge and is usable at its turn; otherwise a completed video has to set it.
const char* const kKey = "UNLOCK_BACKSPA_GANLANYOU";

// A test calls start() or playTo() first: tool(), stone() and back() go through s_ and back_,
// which are null until then. Tests then either let back() play whole steps or make single moves
// with pickUp(), bring() and release(), which suits checks in the middle of a drag.
class Treatment_Back : public SceneTest {
 protected:
  // The order matters: back_ was built from driver() and player(), so it has to go before the base
  // class takes its own parts down.
  void TearDown() override {
    back_.reset();  // it shares the fixture's finger
    SceneTest::TearDown();
  }
  // Can be called several times in one test, as the loops over clients and video times do: s_ then
  // points to the new scene and back_ is rebuilt. Tool and stone pointers taken before belong to
  // the earlier scene and must be fetched again.
  B* start() {
    driver().runScene(B::scene());
    driver().step(2);
    s_ = driver().findByClass<B>();
    back_ = std::make_unique<BackPlayer>(driver(), player());
    return s_;
  }
  BackPlayer& back() { return *back_; }
  VQTouchableSprite* tool(int step) const { return s_->toolAt(step); }
  VQTouchableSprite* stone(int i) const { return s_->stones().at(static_cast<std::size_t>(i)); }
  // One complete use of a tool, then a wait that has to outlast its work. A brush needs 1.5 s from
  // hit to home, so its callers wait 1.6 s; a wait of 0.2 s serves where no work should start.
  void useOn(Node* t, const Vec2& world, double wait) {
    back().useAt(t, world);
    driver().stepSeconds(wait);
  }
  // The scene with every step before `step` played through by the scripted player; null when
  // one stalled.
  B* playTo(int step) {
    if (start() == nullptr) return nullptr;
    bool played = true;
    // Relies on the step constants growing in playing order. From the lamp on, a single call plays
    // the whole first page; for an earlier step each condition adds one more tool. For example
    // playTo(B::kTowel) scrubs the four quarters and rinses, then stops with the towel still
    // unused.
    if (step >= B::kUvLamp) {
      played = back().playFirstPage();
    } else {
      // For the brush itself the condition is false at once, so nothing is played. A quarter that
      // stalls ends the loop, and the checks on played skip what follows.
      for (int q = 0; q < 4 && played && step > B::kBrush; ++q) played = back().scrubQuarter(q);
      if (played && step > B::kShower) played = back().rinseAll();
      if (played && step > B::kTowel) played = back().wipeAll();
      if (played && step > B::kStrip) played = back().stripAll();
    }
    if (played && step > B::kUvLamp) played = back().lampOnce();
    if (played && step > B::kStones) played = back().stonesAll();
    // Callers assert on this result before using any tool, so a stall in an earlier step isn't
    // mistaken for a failure of the step under test.
    return played ? s_ : nullptr;
  }
  Vec2 quarterPoint(int q) { return back().quarterPoint(q); }
  Node* marker(int i) { return back().marker(i); }

  // Not owned: it is the scene found in the running tree, and it is valid only while that scene
  // lives.
  B* s_ = nullptr;

 private:
  std::unique_ptr<BackPlayer> back_;
};

TEST_F(Treatment_Back, BodyProblemsAndDeskAtTheStart) {
  for (int client : {1, 4}) {
    SCOPED_TRACE(client);
    // Set before start(), because the scene picks the client's body, eye and hair pictures while
    // it is being built.
    GameSharedService::getGameInstance()->setPeopleIndex(client);
    B* s = start();
    ASSERT_NE(s, nullptr);
    engine::Sprite* back = s->getBackSprite();
    EXPECT_EQ(TestDriver::pictureOf(back), "back_body_body_" + std::to_string(client) + ".png");
    EXPECT_EQ(back->getParent(), s->getBodyNode());
    EXPECT_FLOAT_EQ(back->getPositionY(), 480.f);
    EXPECT_EQ(TestDriver::pictureOf(s->getClosedEyes()), "back_body_by_" + std::to_string(client) + ".png");
    EXPECT_TRUE(s->getClosedEyes()->isVisible()) << "the blink starts closed";
    EXPECT_EQ(TestDriver::pictureOf(back->getChildByTag(B::kSunburnTag)), "back_problem_ss_1.png");
    EXPECT_NE(back->getChildByTag(B::kDirtTag), nullptr);
    EXPECT_EQ(s->pimples().size(), 6u);
    EXPECT_EQ(s->hairTufts().size(), 4u);
    EXPECT_FLOAT_EQ(s->pimples().at(0)->getPositionY(), 413.f) << "pimples from the bottom";
    // Hair is placed from the top edge of the back picture, so its y depends on the picture's
    // height, while the pimple above has a fixed y.
    EXPECT_FLOAT_EQ(s->hairTufts().at(0)->getPositionY(), back->getContentSize().height - 408.f);
    EXPECT_EQ(TestDriver::pictureOf(s->hairTufts().at(0)),
              "back_problem_hm_" + std::to_string(client) + ".png");
    const float W = kSizeDevice.width;
    EXPECT_TRUE(tool(B::kBrush)->isTouchEnabled());
    EXPECT_EQ(tool(B::kBrush)->getColor(), kWhite);
    EXPECT_TRUE(ScenePlayer::pulses(tool(B::kBrush)));
    // Only the tool whose turn it is may take a touch, so every later step has to start out
    // disabled.
    for (int step = B::kShower; step <= B::kOil; ++step) EXPECT_FALSE(tool(step)->isTouchEnabled()) << step;
    EXPECT_EQ(tool(B::kShower)->getColor(), kGrey);
    // The strip is invisible while it rests in its box; picking it up brings it to full opacity.
    EXPECT_EQ(tool(B::kStrip)->getOpacity(), 0);
    // The second page waits off-screen to the right, its tools at the same x of 1.5 W. They get
    // their own desk places when the page slides in after the pimple tool.
    for (int step : {B::kUvLamp, B::kOil})
      EXPECT_NEAR(TestDriver::worldPosition(tool(step)).x, 1.5f * W, 0.5f);
    EXPECT_NE(tool(B::kOil)->getChildByTag(B::kBadgeTag), nullptr) << "locked at first";
    EXPECT_FALSE(s->getDoneButton()->isVisible());
    // Two levels up, because the button sits in a menu and the menu in the layer.
    EXPECT_EQ(s->getDoneButton()->getParent()->getParent(), s->getSubLayer(B::kMenuLayer));
    EXPECT_GT(driver().java().callsTo("showInmobi").size(), 0u);
  }
  // The client index lives in the shared game instance and not in the scene, so the loop would
  // leave 4 behind. The tests that finish the level read LEVEL_2_PASSED_1, the key of client 1.
  GameSharedService::getGameInstance()->setPeopleIndex(1);
}

// Brush: four quarters, 20..39 bubbles each inside the quarter; the shower after the fourth.
TEST_F(Treatment_Back, BrushScrubsEachQuarterOnceThenTheShowerTakesOver) {
  B* s = playTo(B::kBrush);
  ASSERT_NE(s, nullptr);
  VQTouchableSprite* brush = tool(B::kBrush);
  pickUp(brush);
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_11.png");
  EXPECT_EQ(TestDriver::pictureOf(brush), "back_tool_sz.png");
  // Prompt slots count from 1 and quarters from 0: the prompt of quarter q is promptAt(q + 1), so
  // the hit on quarter 0 below clears slot 1.
  for (int k = 1; k <= 4; ++k) EXPECT_NE(s->promptAt(k), nullptr) << k;
  // The hit counts while the finger is still down. The brush is disabled from that moment, so the
  // same drag can't start a second quarter.
  bring(brush, quarterPoint(0));
  EXPECT_FALSE(brush->isTouchEnabled());
  EXPECT_EQ(s->promptAt(1), nullptr);
  // Kept for the second visit to this quarter below, which must leave the number unchanged. The
  // number itself is drawn at random, hence the range.
  const std::size_t n0 = s->quarterFoam(0).size();
  EXPECT_GE(n0, 20u);
  EXPECT_LE(n0, 39u);
  for (Node* b : s->quarterFoam(0)) EXPECT_TRUE(B::quarterRect(0).containsPoint(b->getPosition()));
  release();
  // 1.2 s and 0.3 s make 1.5 s, or 90 frames at 60 a second. The 2 added below accounts for the
  // frames that pass between the hit and the start of this count.
  const int frames = player().framesUntil([&] { return brush->isTouchEnabled(); });
  EXPECT_NEAR(frames + 2, 90, 2) << "1.2 s of work, 0.3 s home, from the hit";
  EXPECT_EQ(TestDriver::pictureOf(brush), "back_xzl_sz.png");
  // A short wait is enough: had the work started again, the brush would be disabled for 1.5 s and
  // the check on its touch would fail after 0.2 s.
  useOn(brush, quarterPoint(0), 0.2);
  EXPECT_EQ(s->quarterFoam(0).size(), n0) << "a scrubbed quarter again does nothing";
  EXPECT_TRUE(brush->isTouchEnabled());
  for (int q = 1; q < 4; ++q) useOn(brush, quarterPoint(q), 1.6);
  EXPECT_TRUE(s->isStepDone(B::kBrush));
  EXPECT_FALSE(brush->isTouchEnabled());
  VQTouchableSprite* shower = tool(B::kShower);
  ScenePlayer::expectActive(shower);
  EXPECT_TRUE(shower->isTouchEnabled());
}

// Shower: water and sound, held below 0.78 H and right of 0.34 W, rinse, release.
TEST_F(Treatment_Back, ShowerRinsesWithinItsBoundsAndOnePassLeavesItOnTheDesk) {
  B* s = playTo(B::kShower);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width, H = kSizeDevice.height;
  VQTouchableSprite* shower = tool(B::kShower);
  back().grabShower();
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_12.png");
  EXPECT_EQ(sounds("shower.mp3"), 1);
  // The aim lies beyond both limits, too far left and too high, so both coordinates are held in
  // one move. On a screen of 640 by 960 the shower would stop at about x 218, y 749.
  bring(shower, Vec2(10, 950));
  EXPECT_NEAR(TestDriver::worldPosition(shower).y, 0.78f * H, 0.5f);
  EXPECT_NEAR(TestDriver::worldPosition(shower).x, 0.34f * W, 0.5f);
  // A copy, because rinsed bubbles leave the scene's own list.
  std::vector<Node*> foam(s->foamBubbles().begin(), s->foamBubbles().end());
  bring(shower, TestDriver::worldCenter(foam.front()));
  EXPECT_NE(s->getIconPicture(), nullptr);
  driver().stepSeconds(0.35);
  EXPECT_EQ(s->getIconPicture(), nullptr) << "the tip goes 0.3 s after the first rinse";
  // The step is decided at the release, by whether foam is left. With one spot rinsed the shower
  // stays usable and can be picked up again.
  release();
  EXPECT_FALSE(s->isStepDone(B::kShower)) << "bubbles left";
  EXPECT_TRUE(shower->isTouchEnabled());
  driver().stepSeconds(0.4);
  back().rinseAll();
  EXPECT_TRUE(s->foamBubbles().empty());
  EXPECT_TRUE(s->isStepDone(B::kShower));
  EXPECT_FALSE(shower->isTouchEnabled());
  EXPECT_NEAR(TestDriver::worldPosition(shower).x, 0.33f * W, 0.5f) << "one pass: it stays on the desk";
  EXPECT_EQ(s->dropTagBase(), 10);
  // Eight drops with the tags 10 to 17 appear once the foam is gone. The towel's test finds its
  // targets by these same tags.
  for (int i = 0; i < 8; ++i) EXPECT_NE(s->getBackSprite()->getChildByTag(10 + i), nullptr) << i;
}

// Towel: the step ends at the release after the last drop.
TEST_F(Treatment_Back, TowelStepEndsAtTheReleaseAfterTheLastDrop) {
  B* s = playTo(B::kTowel);
  ASSERT_NE(s, nullptr);
  VQTouchableSprite* towel = tool(B::kTowel);
  pickUp(towel);
  EXPECT_EQ(TestDriver::pictureOf(towel), "back_tool_mj.png");
  // All eight drops are wiped in one hold, so the release below is the first chance for the step
  // to end.
  for (int i = 0; i < 8; ++i)
    bring(towel, TestDriver::worldCenter(s->getBackSprite()->getChildByTag(10 + i)));
  EXPECT_FALSE(s->isStepDone(B::kTowel)) << "not while held";
  release();
  EXPECT_TRUE(s->isStepDone(B::kTowel));
  EXPECT_EQ(TestDriver::pictureOf(towel), "back_xzl_mj.png");
  // The box carries the signs of the active tool because the strip inside it is invisible, yet it
  // is the strip that takes the touch.
  ScenePlayer::expectActive(s->getStripBox());
  EXPECT_TRUE(tool(B::kStrip)->isTouchEnabled());
}

// Wax strip: one tuft per drag, off to the right, back invisible.
TEST_F(Treatment_Back, WaxStripTakesOneTuftPerDragOffTheRightEdge) {
  B* s = playTo(B::kStrip);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width;
  VQTouchableSprite* strip = tool(B::kStrip);
  // Every tuft needs a pick-up of its own: a hit makes the strip busy until it has left the screen
  // and become invisible again.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Node* tuft = s->hairTufts().at(static_cast<std::size_t>(i));
    pickUp(strip);
    EXPECT_EQ(strip->getOpacity(), 255);
    EXPECT_NE(s->promptAt(i + 1), nullptr);
    bring(strip, TestDriver::worldCenter(tuft));
    EXPECT_TRUE(s->isStepBusy(B::kStrip));
    // Counted from the hit, the hair is gone by 0.7 s, the strip is past the right edge by 1.4 s,
    // and by 1.8 s it is invisible and free for the next tuft.
    driver().stepSeconds(0.7);
    EXPECT_EQ(tuft->getOpacity(), 0) << "the hair comes away as the rip begins";
    driver().stepSeconds(0.7);
    EXPECT_GT(TestDriver::worldPosition(strip).x, W) << "off the right edge";
    driver().stepSeconds(0.4);
    EXPECT_EQ(strip->getOpacity(), 0);
    EXPECT_FALSE(s->isStepBusy(B::kStrip));
  }
  EXPECT_TRUE(s->isStepDone(B::kStrip));
  VQTouchableSprite* pimpleTool = tool(B::kPimpleTool);
  ScenePlayer::expectActive(pimpleTool);
}

// Pimple tool: the last return slides the second page in.
TEST_F(Treatment_Back, PimpleToolsLastReturnSlidesTheSecondPageIn) {
  B* s = playTo(B::kPimpleTool);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width;
  back().pimplesAll();
  EXPECT_TRUE(s->isStepDone(B::kPimpleTool));
  driver().stepSeconds(0.4);
  // The whole first page ends at the same x, one and a half screens to the left, whatever desk
  // place each tool had.
  for (int step : {B::kBrush, B::kShower, B::kTowel, B::kPimpleTool}) {
    EXPECT_NEAR(TestDriver::worldPosition(tool(step)).x, -1.5f * W, 0.5f) << step;
  }
  EXPECT_NEAR(TestDriver::worldPosition(s->getStripBox()).x, -1.5f * W, 0.5f);
  EXPECT_NEAR(TestDriver::worldPosition(tool(B::kUvLamp)).x, 0.12f * W, 0.5f);
  EXPECT_NEAR(TestDriver::worldPosition(s->getStoneBox()).x, 0.48f * W, 0.5f);
  // The six stones lie at the box's own x, so they have to travel with it when the page slides.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(TestDriver::worldPosition(stone(i)).x, 0.48f * W, 0.5f) << i;
  EXPECT_NEAR(TestDriver::worldPosition(tool(B::kOil)).x, 0.8f * W, 0.5f);
  ScenePlayer::expectActive(tool(B::kUvLamp));
}

// UV lamp: one hit, the sunburn fades, the lamp home 1.6 s later.
TEST_F(Treatment_Back, UvLampFadesTheSunburnInOneHit) {
  B* s = playTo(B::kUvLamp);
  ASSERT_NE(s, nullptr);
  VQTouchableSprite* lamp = tool(B::kUvLamp);
  Node* sunburn = s->getBackSprite()->getChildByTag(B::kSunburnTag);
  pickUp(lamp);
  EXPECT_NE(s->getUvLight(), nullptr);
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_16.png");
  bring(lamp, TestDriver::worldCenter(sunburn));
  EXPECT_FALSE(lamp->isTouchEnabled());
  // The two waits make 2.0 s from the hit. The first ends after the fade but with the lamp still
  // at work; the second covers the rest and the way home, when the step ends and the light is
  // removed.
  driver().stepSeconds(0.7);
  EXPECT_EQ(sunburn->getOpacity(), 0);
  driver().stepSeconds(1.3);
  EXPECT_TRUE(s->isStepDone(B::kUvLamp));
  EXPECT_EQ(s->getUvLight(), nullptr);
  EXPECT_EQ(TestDriver::pictureOf(lamp), "back_xzl_zwx.png");
  ScenePlayer::expectActive(s->getStoneBox());
  EXPECT_TRUE(stone(0)->isTouchEnabled());
}

// Stones: six down the spine, the plate in, six back into it, the plate out.
TEST_F(Treatment_Back, HotStonesGoDownTheSpineAndBackIntoThePlate) {
  B* s = playTo(B::kStones);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width;
  // A pick-up without a hit: it brings up the first marker, and the release sends the stone back.
  // The marker must still be there when the loop starts.
  pickUp(stone(0));
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_17.png");
  ASSERT_NE(marker(0), nullptr);
  release();
  driver().stepSeconds(0.6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(marker(i), nullptr);
    // The markers step down the spine by 0.07 of 960, which is 67.2 points: marker 0 is at y 576
    // and marker 5 at y 240. Each later marker is looked for only after the stone before it has
    // been placed.
    EXPECT_NEAR(TestDriver::worldPosition(marker(i)).y, (0.6f - 0.07f * i) * 960.f, 0.5f);
    back().placeStone(i);
  }
  // Phase 0 is placing the stones on the back, phase 1 is gathering them. The change comes with
  // the sixth stone, and the plate then needs time to slide in.
  EXPECT_EQ(s->stonePhase(), 1);
  driver().stepSeconds(1.0);
  ASSERT_NE(s->getPlate(), nullptr);
  EXPECT_NEAR(TestDriver::worldPosition(s->getPlate()).x, 0.85f * W, 0.5f);
  ASSERT_NE(s->promptAt(1), nullptr) << "the finger offers stone 0";
  EXPECT_TRUE(stone(0)->isTouchEnabled());
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    back().returnStone(i);
    // A returned stone becomes a child of the plate, so it leaves the screen together with the
    // plate.
    EXPECT_EQ(stone(i)->getParent(), s->getPlate());
  }
  // The last stone alone doesn't end the step; the plate has to slide out first, which the wait
  // below covers.
  EXPECT_FALSE(s->isStepDone(B::kStones));
  driver().stepSeconds(1.5);
  EXPECT_TRUE(s->isStepDone(B::kStones));
  EXPECT_GT(TestDriver::worldPosition(s->getPlate()).x, W);
}

// Locked olive oil at its turn: white, pulsing, untouchable, the done button shown.
TEST_F(Treatment_Back, LockedOliveOilWaitsForTheVideoBesideTheDoneButton) {
  B* s = playTo(B::kOil);
  ASSERT_NE(s, nullptr);
  VQTouchableSprite* oil = tool(B::kOil);
  EXPECT_EQ(oil->getColor(), kWhite);
  EXPECT_FALSE(oil->isTouchEnabled());
  EXPECT_TRUE(s->getDoneButton()->isVisible());
  // The video does three things at once: it hides the done button, enables the oil and sets the
  // key. The key is read from a reloaded store, so a value that was set but not saved would fail.
  completeVideo();
  EXPECT_FALSE(s->getDoneButton()->isVisible());
  EXPECT_TRUE(oil->isTouchEnabled());
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kKey, false));
}

// Olive oil: arrow, pour, finger, tap, 7.2 s massage, balloons, result scene.
TEST_F(Treatment_Back, OliveOilIsPouredAndMassagedIntoTheResultScene) {
  B* s = playTo(B::kOil);
  ASSERT_NE(s, nullptr);
  // Without this the oil would take no touch and the pick-up below would do nothing.
  ASSERT_TRUE(back().unlockOil());
  const float W = kSizeDevice.width, H = kSizeDevice.height;
  VQTouchableSprite* oil = tool(B::kOil);
  pickUp(oil);
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_18.png");
  ZOL_PromptSp* arrow = s->promptAt(1);
  ASSERT_NE(arrow, nullptr);
  bring(oil, TestDriver::worldPosition(arrow));
  EXPECT_EQ(s->promptAt(1), nullptr);
  EXPECT_FALSE(oil->isTouchEnabled());
  driver().stepSeconds(2.2);
  ASSERT_NE(s->getBackSprite()->getChildByTag(B::kOilBlobTag), nullptr);
  // The massage state is 0 until the oil has been poured, 1 while the finger waits for a tap, and
  // 2 during the massage.
  EXPECT_EQ(s->massageState(), 1);
  ASSERT_NE(s->promptAt(5), nullptr) << "the rubbing finger";
  driver().tap(Vec2(0.5f * W, 0.7f * H));
  driver().step(1);
  EXPECT_EQ(s->massageState(), 2);
  EXPECT_EQ(s->promptAt(5), nullptr);
  ASSERT_NE(s->getRightHand(), nullptr);
  // A further tap while the hands are already at work; the massage must still end on time.
  driver().tap(Vec2(0.5f * W, 0.7f * H));
  const int massage = player().framesUntil([&] { return s->getRightHand() == nullptr; });
  // 7.2 s at 60 frames a second is 432 frames. The tolerance of 3 takes in the few frames between
  // the tap that started the massage and this count.
  EXPECT_NEAR(massage, 432, 3) << "7.2 s";
  EXPECT_TRUE(s->isStepDone(B::kOil));
  UI_CheerfulBalloon* balloons = driver().findByClass<UI_CheerfulBalloon>();
  ASSERT_NE(balloons, nullptr);
  EXPECT_EQ(balloons->getParent(), s->getSubLayer(B::kBalloonLayer));
  EXPECT_EQ(balloons->getLocalZOrder(), 160);
  // Fetched while the level still runs, since s must not be used once the result scene has
  // replaced it. The check at the end wants the same body node to hang in a tree after the change.
  Node* body = s->getBodyNode();
  // The limit of 900 frames is 15 s. Running into it is caught by the assertion that follows.
  player().framesUntil([&] { return driver().findByClass<ZOL_DisplayScene>() != nullptr; }, 900);
  ASSERT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 2);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_2_PASSED_1", false));
  EXPECT_NE(body->getParent(), nullptr);
}

// The stones' (phase, index) machine: a drop beside the marker or the plate sends the stone back
// and keeps the state; a drop on it moves the state on.
TEST_F(Treatment_Back, HotStonesByPhaseAndIndex) {
  B* s = start();
  back().playFirstPage();
  back().lampOnce();
  ASSERT_TRUE(s->isStepDone(B::kUvLamp));
  const Vec2 box = TestDriver::worldPosition(s->getStoneBox());
  const Vec2 beside(0.2f * kSizeDevice.width, 0.6f * kSizeDevice.height);
  struct Row {
    int phase, index;
    bool onTarget;
    int nextPhase, nextIndex;
  };
  // The rows are one continuous play, not separate cases: each starts from the state the row
  // before it left. The miss {0, 0, false} keeps (0, 0), the hit after it gives (0, 1), and the
  // hit on {0, 5} turns the phase and starts again at (1, 0). The last row stays at (1, 5), as
  // there is no further stone. Rows can't be reordered or removed alone.
  const Row kRows[] = {
      {0, 0, false, 0, 0}, {0, 0, true, 0, 1}, {0, 1, true, 0, 2},  {0, 2, true, 0, 3}, {0, 3, true, 0, 4},
      {0, 4, true, 0, 5},  {0, 5, true, 1, 0}, {1, 0, false, 1, 0}, {1, 0, true, 1, 1}, {1, 1, true, 1, 2},
      {1, 2, true, 1, 3},  {1, 3, true, 1, 4}, {1, 4, true, 1, 5},  {1, 5, true, 1, 5},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::to_string(row.phase) + "," + std::to_string(row.index) +
                 (row.onTarget ? " on" : " beside"));
    // Fatal checks, because after one wrong state every later row would work on the wrong stone.
    ASSERT_EQ(s->stonePhase(), row.phase);
    ASSERT_EQ(s->stoneIndex(), row.index);
    VQTouchableSprite* st = stone(row.index);
    ASSERT_TRUE(st->isTouchEnabled());
    pickUp(st);
    Node* target = row.phase == 0 ? marker(row.index) : s->getPlate();
    ASSERT_NE(target, nullptr);
    bring(st, row.onTarget ? TestDriver::worldPosition(target) : beside);
    release();
    // The sixth stone placed needs a second more than the others, so that the plate has arrived
    // before the next row aims at it.
    driver().stepSeconds(row.phase == 0 && row.index == 5 && row.onTarget ? 1.7 : 0.7);
    EXPECT_EQ(s->stonePhase(), row.nextPhase);
    EXPECT_EQ(s->stoneIndex(), row.nextIndex);
    if (!row.onTarget && row.phase == 0) {
      EXPECT_LT(TestDriver::worldPosition(st).distance(box), 0.5f) << "back to the box";
      EXPECT_EQ(st->getOpacity(), 0);
      EXPECT_NE(marker(row.index), nullptr) << "the same marker stays";
    }
    if (!row.onTarget && row.phase == 1) {
      // The slots hold where the stones lay on the back, indexed by stone. A stone that misses the
      // plate has to return exactly there.
      EXPECT_EQ(st->getPosition(), s->stoneSlots()[static_cast<std::size_t>(row.index)])
          << "back to its spot";
    }
    if (row.onTarget && row.phase == 1) {
      // The stone is the plate's child by now, so its position is in the plate's own coordinates.
      // It may lie up to 0.2 of the width and 0.1 of the height from the centre, with half a point
      // to spare: on a plate 200 wide, at most 40.5 sideways.
      const engine::Size plate = s->getPlate()->getContentSize();
      const Vec2 centre(plate.width * 0.5f, plate.height * 0.5f);
      EXPECT_LE(std::fabs(st->getPositionX() - centre.x), 0.2f * plate.width + 0.5f);
      EXPECT_LE(std::fabs(st->getPositionY() - centre.y), 0.1f * plate.height + 0.5f);
    }
  }
  EXPECT_EQ(s->stoneSlots().size(), 6u);
  driver().stepSeconds(1.0);
  EXPECT_TRUE(s->isStepDone(B::kStones));
}

// Before the oil is on the back a touch starts no massage; once the finger waits, one does.
TEST_F(Treatment_Back, MassageTapOnlyWhileTheFingerWaits) {
  // With the key already true the oil is usable as soon as the stones are done, so it is the
  // massage state alone that refuses the early tap.
  driver().store()->setBoolForKey(kKey, true);
  driver().store()->flush();
  B* s = start();
  back().playFirstPage();
  back().lampOnce();
  back().stonesAll();
  ASSERT_TRUE(tool(B::kOil)->isTouchEnabled());
  const Vec2 away(0.5f * kSizeDevice.width, 0.7f * kSizeDevice.height);
  driver().tap(away);
  driver().step(2);
  EXPECT_EQ(s->massageState(), 0);
  EXPECT_EQ(s->getRightHand(), nullptr);
  s->showPrompt1();  // state 0 with the slot filled adds nothing
  s->showPrompt1();
  EXPECT_EQ(driver().findAllByPicture("ui_shouzhi.png").size(), 1u);
  // Clears the finger put up by hand, so that the one checked later comes from the pour. The
  // normal course must still work afterwards.
  s->changePrompt(0);
  EXPECT_EQ(s->promptAt(5), nullptr);
  s->changePrompt(5);  // nothing
  pickUp(tool(B::kOil));
  bring(tool(B::kOil), TestDriver::worldPosition(s->promptAt(1)));
  driver().stepSeconds(2.2);
  ASSERT_EQ(s->massageState(), 1);
  driver().tap(away);
  driver().step(1);
  EXPECT_EQ(s->massageState(), 2);
  EXPECT_NE(s->getRightHand(), nullptr);
}

// The olive oil's lock by when the video completes, as for the leg.
TEST_F(Treatment_Back, LockedOliveOilByWhenTheVideoCompletes) {
  enum When { kKeyAtEntry, kBeforeItsTurn, kAtItsTurn, kNever };
  for (When when : {kKeyAtEntry, kBeforeItsTurn, kAtItsTurn, kNever}) {
    SCOPED_TRACE(static_cast<int>(when));
    // Written in every pass, since the pass before may have left the key true. The scene id is
    // zeroed for the same reason: the 2 checked at the end then has to come from this pass.
    driver().store()->setBoolForKey(kKey, when == kKeyAtEntry);
    driver().store()->flush();
    GameSharedService::getGameInstance()->setSceneId(0);
    B* s = start();
    ASSERT_NE(s, nullptr);
    VQTouchableSprite* oil = tool(B::kOil);
    EXPECT_EQ(oil->getChildByTag(B::kBadgeTag) != nullptr, when != kKeyAtEntry);
    if (when == kBeforeItsTurn) {
      // An early video removes the badge and saves the key, but the oil still waits for its turn:
      // the lock and the order of steps are separate conditions.
      completeVideo();
      EXPECT_FALSE(s->isBadged());
      EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kKey, false));
      EXPECT_FALSE(oil->isTouchEnabled()) << "not its turn yet";
    }
    back().playFirstPage();
    back().lampOnce();
    back().stonesAll();
    const bool unlocked = when == kKeyAtEntry || when == kBeforeItsTurn;
    EXPECT_EQ(s->getDoneButton()->isVisible(), !unlocked);
    EXPECT_EQ(oil->getColor(), kWhite);
    EXPECT_EQ(oil->isTouchEnabled(), unlocked);
    if (when == kAtItsTurn) {
      completeVideo();
      EXPECT_FALSE(s->getDoneButton()->isVisible());
      EXPECT_TRUE(oil->isTouchEnabled());
    }
    if (when == kNever) {
      // A locked oil must not follow the finger. The drag goes well away from the desk, so any
      // movement would show in the position.
      const Vec2 home = oil->getPosition();
      pickUp(oil);
      player().moveBy(Vec2(-200, 300));
      driver().step(1);
      release();
      EXPECT_EQ(oil->getPosition(), home);
      driver().tap(s->getDoneButton());
      driver().step(3);
      EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
      EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
      EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 2);
      EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_2_PASSED_1", false));
      EXPECT_FALSE(driver().reloadStore()->getBoolForKey(kKey, false));
      // The level has ended through the done button, and the pour below needs the level's own
      // scene with an unlocked oil.
      continue;
    }
    pickUp(oil);
    bring(oil, TestDriver::worldPosition(s->promptAt(1)));
    EXPECT_FALSE(oil->isTouchEnabled()) << "poured";
  }
}

// The gift button mid-scrub: the work waits while the catalogue covers the scene and goes on after.
TEST_F(Treatment_Back, GiftButtonTripMidStepResumesTheWork) {
  // start() runs the level alone, without the game around it, so the routes are installed here for
  // the gift button to lead to the catalogue.
  GameApplication::installRoutes();
  B* s = start();
  VQTouchableSprite* brush = tool(B::kBrush);
  const Vec2 home = brush->getPosition();
  pickUp(brush);
  bring(brush, quarterPoint(2));
  // Eight frames into work that lasts 1.5 s, so most of it is still ahead when the other scene
  // covers this one.
  driver().step(8);
  release();
  engine::Node* gift = driver().findByPicture("common/ui_gift.png");
  ASSERT_NE(gift, nullptr);
  EXPECT_GT(TestDriver::worldPosition(gift).x, 0.5f * kSizeDevice.width) << "the back's gift is on the right";
  driver().tap(gift);
  driver().step(3);
  ASSERT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  const Vec2 atPush = brush->getPosition();
  // Twice the length of the work: if it went on under the cover, the brush would have moved and be
  // home by now.
  driver().stepSeconds(3.0);
  EXPECT_EQ(brush->getPosition(), atPush) << "nothing runs while covered";
  engine::Director::getInstance()->popScene();
  driver().step(2);
  // The same scene object has to come back, not a new one, with the brush still disabled because
  // its work is unfinished. The 1.6 s below then cover what was left.
  EXPECT_EQ(driver().findByClass<B>(), s);
  EXPECT_FALSE(brush->isTouchEnabled());
  driver().stepSeconds(1.6);
  EXPECT_TRUE(brush->isTouchEnabled());
  EXPECT_NEAR(brush->getPositionX(), home.x, 0.01f);
  EXPECT_TRUE(s->isQuarterScrubbed(2));
}

// Playing the level through and leaving it puts the engine's counters back where they were.
TEST_F(Treatment_Back, LeavingTheLevelPutsTheCountersBack) {
  using engine::counters;
  driver().store()->setBoolForKey(kKey, true);
  driver().store()->flush();
  // The baseline is taken in an empty scene, after a few frames for the change to settle. The same
  // is done at the end, so both counts are read under equal conditions.
  driver().runScene(engine::Scene::create());
  driver().step(3);
  const long nodes = counters().liveNodes;
  const long listeners = counters().liveListeners;
  const long timers = counters().liveTimers;
  B* s = start();
  back().playFirstPage();
  back().lampOnce();
  back().stonesAll();
  pickUp(tool(B::kOil));
  bring(tool(B::kOil), TestDriver::worldPosition(s->promptAt(1)));
  driver().stepSeconds(2.2);
  driver().tap(Vec2(300, 700));
  // 7.2 s go to the massage; the remaining 6.8 s have to cover the balloons and the change to the
  // result scene.
  driver().stepSeconds(14.0);
  ASSERT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  driver().runScene(engine::Scene::create());
  driver().step(3);
  EXPECT_EQ(counters().liveNodes, nodes);
  EXPECT_EQ(counters().liveListeners, listeners);
  EXPECT_EQ(counters().liveTimers, timers);
}

// As the game's flow enters it (the launched game and the level 2 intro) with a new player's
// store, the scripted player plays the level to the result scene.
TEST_F(Treatment_Back, FlowEnteredLevelIsPlayedToTheResultScene) {
  GameApplication game;
  ASSERT_TRUE(LevelIntroEntry::open<B>(driver(), 2));

  // start() isn't called in this test, so s_ and back_ stay null and the level is played by a
  // player of its own. The local name hides the fixture's player().
  BackPlayer player(driver());
  EXPECT_TRUE(player.playToResult());
  EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_2_PASSED_1", false));
}

// The foam's place: always inside the quarter, also for a picture under a point wide (no span to
// draw a radius from) and for a quarter no draw can reach (its centre after 100 draws).
TEST(Treatment_BackFoam, FoamPointStaysInsideItsQuarter) {
  const engine::Rect quarter = B::quarterRect(0);
  const Vec2 centre = B::quarterCentre(0);
  for (float width : {40.f, 0.5f, 0.f}) {
    SCOPED_TRACE(width);
    // The place is drawn at random, so one point proves little; each width gets fifty.
    for (int k = 0; k < 50; ++k) EXPECT_TRUE(quarter.containsPoint(B::foamPoint(quarter, centre, width)));
  }
  // A quarter of one point, far from the centre at (0, 0) that the draws go out from. The answer
  // is the middle of the rectangle, 1000 + 0.5 on both axes, and not the centre passed in.
  const engine::Rect tiny(1000, 1000, 1, 1);
  const Vec2 p = B::foamPoint(tiny, Vec2(0, 0), 40.f);
  EXPECT_EQ(p, Vec2(1000.5f, 1000.5f));
}

}  // namespace
