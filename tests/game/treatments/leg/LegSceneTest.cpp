// The leg treatment played by a scripted player (LegPlayer) with the session's seeded random
// source: each step's marks, active tool, tip picture, prompts, page slide, durations, sounds and
// particles, the shake pull of the long hairs, the locked perfume and the end into the result
// scene; the level entered through the game's flow and played through.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "app/toolkit/VQShakeAccelerateSprite.h"
#include "app/toolkit/ZOL_Element.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "engine/base/Counters.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "flow/ZOL_DisplayScene.h"
#include "game/support/LegPlayer.h"
#include "game/support/LevelIntroEntry.h"
#include "game/support/SceneTest.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/leg/ZOL_LegSpaScene.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using L = ZOL_LegSpaScene;

// White marks a tool whose turn has come and grey one that still waits. The tint says nothing
// about touch: the locked perfume turns white at its turn and still cannot be dragged.
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kGrey(50, 50, 50);

// Each test opens the scene with start() or playTo(), lets the scripted player do the steps before
// the one under test, then drives that step by hand and reads the scene's state between frames.
// The helpers below read s_ and leg_, which stay null until start() has run.
class Treatment_Leg : public SceneTest {
 protected:
  void TearDown() override {
    leg_.reset();  // it shares the fixture's finger
    SceneTest::TearDown();
  }
  // Replaces the running scene and steps two frames before searching for the layer. The result is
  // null when the layer is not found, yet the player is built all the same, so a caller has to
  // check the returned pointer.
  L* start() {
    driver().runScene(L::scene());
    driver().step(2);
    s_ = driver().findByClass<L>();
    leg_ = std::make_unique<LegPlayer>(driver(), player());
    return s_;
  }
  // Needs start() or playTo() first, because the player does not exist before that.
  LegPlayer& leg() { return *leg_; }
  // The scene with every step before `step` played through by the scripted player; null when
  // one stalled.
  L* playTo(int step) {
    if (start() == nullptr) return nullptr;
    bool played = true;
    // The branches rely on the step constants being in playing order. For kTweezers the middle
    // branch runs: play to the towel, wipe the drops because the step is past kTowel, and pull no
    // hair because it is not past kTweezers. For kSoap no branch runs and the scene is returned as
    // it opened.
    if (step >= L::kOintment) {
      played = leg().playFirstPage();
    } else if (step > L::kShower) {
      played = leg().playToTheTowel();
      if (played && step > L::kTowel) played = leg().wipeDrops();
      // The loop also stops at the first pull that fails, so a stalled hair makes playTo() return
      // null instead of playing on.
      for (int i = 0; i < 5 && played && step > L::kTweezers; ++i) played = leg().pullHair(i);
    } else if (step > L::kSoap) {
      // Reached for the shower alone: both zones have to be soaped before it comes in.
      played = leg().rubSoap(1) && leg().rubSoap(2);
    }
    // Adds to the first page instead of replacing it, so playTo(kPerfume) plays both pages. A
    // failure on the first page skips this part and is reported as null.
    if (played && step > L::kMaskBrush) played = leg().playSecondPageToTheShower();
    return played ? s_ : nullptr;
  }
  VQTouchableSprite* tool(int step) const { return s_->toolAt(step); }
  const engine::RefVector<Node>& fam(L::Family f) const { return s_->family(f); }

  int arrows() { return static_cast<int>(driver().findAllByPicture("ui_jt.png").size()); }
  // Counts the water by its drawing order: a particle system among the direct children counts only
  // at order -1, so a burst at another order leaves the result at 0. Each comparison adds 0 or 1.
  static int waterOn(const Node* n) {
    int k = 0;
    for (Node* c : n->getChildren()) {
      k += dynamic_cast<engine::ParticleSystem*>(c) != nullptr && c->getLocalZOrder() == -1;  // not the burst
    }
    return k;
  }

  // Not owned: it points into the running scene and must not be used once another scene has
  // replaced it.
  L* s_ = nullptr;

 private:
  std::unique_ptr<LegPlayer> leg_;
};

TEST_F(Treatment_Leg, BodyProblemsAndDeskAtTheStart) {
  // Client 3 is the one for whom leg pictures 7, 8 and 9 are expected below.
  GameSharedService::getGameInstance()->setPeopleIndex(3);
  L* s = start();
  ASSERT_NE(s, nullptr);
  engine::Sprite* leg = s->getLegSprite();
  EXPECT_EQ(TestDriver::pictureOf(leg), "leg_tool_leg_7.png");
  EXPECT_EQ(leg->getParent(), s->getSubLayer(L::kBodyLayer));
  EXPECT_EQ(leg->getLocalZOrder(), 3);
  EXPECT_NE(driver().findByPicture("leg_tool_leg_8.png"), nullptr);
  EXPECT_NE(driver().findByPicture("leg_tool_leg_9.png"), nullptr);
  // These counts set the work of the later steps: five long hairs make five grips of the tweezers,
  // two hair patches make two uses of the strip, and three bumps make three uses of the ointment.
  const struct {
    L::Family family;
    std::size_t count;
  } kFamilies[] = {{L::kDirt, 4}, {L::kScrape, 3},    {L::kMaskPiece, 3},
                   {L::kBump, 3}, {L::kHairPatch, 2}, {L::kLongHair, 5}};
  for (const auto& row : kFamilies) EXPECT_EQ(s->family(row.family).size(), row.count) << row.family;
  // The mask pieces are in the scene from the start, only fully transparent, so their count can be
  // checked long before the brush's turn.
  for (Node* m : s->family(L::kMaskPiece)) EXPECT_EQ(m->getOpacity(), 0);
  EXPECT_FLOAT_EQ(s->family(L::kLongHair).at(1)->getRotation(), 20.f);
  EXPECT_EQ(s->hairPullPoints().size(), 5u);

  const float W = kSizeDevice.width, H = kSizeDevice.height;
  VQTouchableSprite* soap = tool(L::kSoap);
  EXPECT_EQ(soap->getColor(), kWhite);
  EXPECT_TRUE(soap->isTouchEnabled());
  EXPECT_FLOAT_EQ(soap->getRotation(), 77.f);
  // Walks the step constants as one unbroken range, so at the start the soap is the only tool that
  // can be dragged.
  for (int step = L::kShower; step <= L::kPerfume; ++step) EXPECT_FALSE(tool(step)->isTouchEnabled()) << step;
  EXPECT_EQ(tool(L::kTowel)->getColor(), kGrey);
  EXPECT_EQ(tool(L::kHairStrip)->getOpacity(), 0);
  // The shower and the perfume wait beyond the right edge, while the towel already lies on the
  // desk at 0.23 of the height.
  EXPECT_TRUE(TestDriver::worldPosition(tool(L::kShower)).x > W);
  EXPECT_TRUE(TestDriver::worldPosition(tool(L::kPerfume)).x > W);
  EXPECT_NEAR(TestDriver::worldPosition(tool(L::kTowel)).y, 0.23f * H, 0.5f);
  ASSERT_NE(tool(L::kPerfume)->getChildByTag(L::kBadgeTag), nullptr) << "locked at first";
  EXPECT_FALSE(s->getDoneButton()->isVisible());
  // The button has a container of its own between it and the top layer, hence the two parents.
  EXPECT_EQ(s->getDoneButton()->getParent()->getParent(), s->getSubLayer(L::kTopLayer));
  EXPECT_GT(driver().java().callsTo("showAD").size(), 0u);
  // The client index lives in a shared service and outlasts this test. The tests below expect
  // client 1, whose pass is stored under LEVEL_1_PASSED_1.
  GameSharedService::getGameInstance()->setPeopleIndex(1);
}

// Soap: two zones, each rub makes 40..42 bubbles; the second return brings the shower.
TEST_F(Treatment_Leg, SoapOnTwoZonesMakesItsFoamAndBringsTheShower) {
  L* s = playTo(L::kSoap);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width;
  VQTouchableSprite* soap = tool(L::kSoap);
  pickUp(soap);
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_1.png");
  // One arrow for each zone still to be soaped, so the number falls to 0 after the second rub.
  EXPECT_EQ(arrows(), 2);
  ASSERT_NE(s->promptAt(2), nullptr);
  EXPECT_EQ(s->promptAt(2)->getTag(), L::kSecondZoneArrowTag);
  // Picking the soap up and letting it go without reaching a zone must not count as a use: after
  // the first real rub the count is still 1.
  release();
  driver().stepSeconds(0.6);
  leg().rubSoap(1);
  const std::size_t foam = s->family(L::kFoam).size();
  EXPECT_GE(foam, 40u);
  EXPECT_LE(foam, 42u);
  EXPECT_TRUE(soap->isTouchEnabled());
  EXPECT_EQ(s->useCountAt(L::kSoap), 1);
  leg().rubSoap(2);
  // Two rubs of at least 40 bubbles each give at least 80, so the first zone's foam must still be
  // there after the second rub.
  EXPECT_GE(s->family(L::kFoam).size(), 80u);
  EXPECT_EQ(arrows(), 0);
  // The count is 1 before the shower has been touched, and the second page brings it to 2. It
  // numbers the shower's passes, not what it rinses.
  EXPECT_EQ(s->useCountAt(L::kShower), 1);
  driver().stepSeconds(0.4);
  VQTouchableSprite* shower = tool(L::kShower);
  EXPECT_TRUE(TestDriver::worldPosition(shower).x < W);
  EXPECT_EQ(shower->getColor(), kWhite);
  EXPECT_TRUE(shower->isTouchEnabled());
}

// Shower pass 1: sound, water, rinse, release completes it; drops, towel active.
TEST_F(Treatment_Leg, FirstShowerPassRinsesFoamAndDirtAndLeavesDrops) {
  L* s = playTo(L::kShower);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width, H = kSizeDevice.height;
  VQTouchableSprite* shower = tool(L::kShower);
  leg().grabShower();
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_2.png");
  EXPECT_EQ(sounds("shower.mp3"), 1);
  EXPECT_EQ(waterOn(shower), 1);
  EXPECT_EQ(arrows(), 0) << "the shower shows no prompt";
  // The requested height lies above the shower's limit, so the tool has to stop at 0.71 H instead
  // of following the finger.
  bring(shower, Vec2(300, 900));
  EXPECT_NEAR(TestDriver::worldPosition(shower).y, 0.71f * H, 0.5f) << "no higher than 0.71 H";
  for (L::Family f : {L::kFoam, L::kDirt}) {
    // The family empties while the shower passes over it, so the loop walks a copy; iterating the
    // live list would break as its items are taken out.
    std::vector<Node*> items(s->family(f).begin(), s->family(f).end());
    for (Node* n : items) bring(shower, TestDriver::worldCenter(n));
  }
  EXPECT_TRUE(s->family(L::kFoam).empty());
  EXPECT_TRUE(s->family(L::kDirt).empty());
  release();
  EXPECT_TRUE(s->isStepDone(L::kShower));
  EXPECT_EQ(waterOn(shower), 0);
  // The three drops are children of the leg with the tags 1010, 1011 and 1012, which the towel
  // tests use to find them.
  EXPECT_EQ(s->dropTagBase(), 1010);
  for (int k = 0; k < 3; ++k) EXPECT_NE(s->getLegSprite()->getChildByTag(1010 + k), nullptr);
  EXPECT_TRUE(tool(L::kTowel)->isTouchEnabled());
  driver().stepSeconds(0.7);
  EXPECT_NEAR(TestDriver::worldPosition(shower).x, 1.5f * W, 0.5f) << "home, then out to the right";
  // The flag was set right after the release and has fallen again once the shower is out, because
  // the same tool has a second pass on the second page.
  EXPECT_FALSE(s->isStepDone(L::kShower));
}

// Towel: one drag over the three drops.
TEST_F(Treatment_Leg, TowelTakesTheThreeDropsInOneDrag) {
  L* s = playTo(L::kTowel);
  ASSERT_NE(s, nullptr);
  VQTouchableSprite* towel = tool(L::kTowel);
  pickUp(towel);
  EXPECT_EQ(TestDriver::pictureOf(towel), "leg_tool_mj.png");
  EXPECT_EQ(arrows(), 3);
  // The finger is not lifted inside this loop, so each drop has to go on the move alone. The
  // release afterwards only completes the step and puts the folded picture back.
  for (int k = 0; k < 3; ++k)
    bring(towel, TestDriver::worldCenter(s->getLegSprite()->getChildByTag(1010 + k)));
  EXPECT_EQ(arrows(), 0);
  release();
  EXPECT_EQ(TestDriver::pictureOf(towel), "leg_xzt_mj.png");
  EXPECT_TRUE(s->isStepDone(L::kTowel));
  EXPECT_FALSE(towel->isTouchEnabled());
  EXPECT_TRUE(tool(L::kTweezers)->isTouchEnabled());
  driver().stepSeconds(0.5);
}

// Tweezers: five grips, each a shake pull.
TEST_F(Treatment_Leg, TweezersPullFiveHairsEachByAShake) {
  L* s = playTo(L::kTweezers);
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    leg().pullHair(i);
    // One grip raises the count by exactly one, and the shake sprite must be gone again before the
    // next hair can be gripped.
    EXPECT_EQ(s->useCountAt(L::kTweezers), i + 1);
    EXPECT_EQ(s->getShakeSprite(), nullptr);
  }
  EXPECT_TRUE(s->isStepDone(L::kTweezers));
  // The tint and the pulse sit on the strip's holder, while the touch switch belongs to the tool
  // itself, so both are checked.
  EXPECT_EQ(s->getHolder(L::kHairStrip)->getColor(), kWhite);
  EXPECT_TRUE(ScenePlayer::pulses(s->getHolder(L::kHairStrip)));
  EXPECT_TRUE(tool(L::kHairStrip)->isTouchEnabled());
}

// Hair strip: two patches, the first tilts it to -30; the second slides the page.
TEST_F(Treatment_Leg, HairStripTiltsOnTheFirstPatchAndTheSecondSlidesThePage) {
  L* s = playTo(L::kHairStrip);
  ASSERT_NE(s, nullptr);
  const float W = kSizeDevice.width, H = kSizeDevice.height;
  // The soap was finished long ago; it is fetched here to show that the first page's tools leave
  // with the page.
  VQTouchableSprite* soap = tool(L::kSoap);
  leg().useOn(L::kHairStrip, s->family(L::kHairPatch).at(0));
  EXPECT_FLOAT_EQ(tool(L::kHairStrip)->getRotation(), -30.f);
  EXPECT_FALSE(s->isStepDone(L::kHairStrip)) << "the strip never sets its flag";
  // Index 1 still means the second patch, which relies on a used patch staying in its family.
  leg().useOn(L::kHairStrip, s->family(L::kHairPatch).at(1));
  // The slide moves the old tools out to the left, to -1.5 W, while the ointment and the mask
  // brush arrive at their places on the desk.
  EXPECT_NEAR(TestDriver::worldPosition(soap).x, -1.5f * W, 0.5f);
  EXPECT_NEAR(TestDriver::worldPosition(s->getSoapDish()).x, -1.5f * W, 0.5f);
  EXPECT_NEAR(TestDriver::worldPosition(tool(L::kOintment)).x, 0.16f * W, 0.5f);
  EXPECT_NEAR(TestDriver::worldPosition(tool(L::kMaskBrush)).y, 0.09f * H, 0.5f);
  EXPECT_TRUE(tool(L::kOintment)->isTouchEnabled());
}

// Second page up to the shower's second pass.
TEST_F(Treatment_Leg, SecondPageUsesUpToTheShowersSecondPass) {
  L* s = playTo(L::kOintment);
  ASSERT_NE(s, nullptr);
  leg().playSecondPageToTheShower();
  // Three uses of each tool match the three bumps, three scrapes and three mask pieces the leg
  // starts with. The shower stands at 2 because this is its second pass.
  EXPECT_EQ(s->useCountAt(L::kOintment), 3);
  EXPECT_EQ(s->useCountAt(L::kBandAid), 3);
  EXPECT_EQ(s->useCountAt(L::kMaskBrush), 3);
  EXPECT_EQ(s->useCountAt(L::kShower), 2);
  EXPECT_TRUE(s->family(L::kMaskPiece).empty());
}

// Locked perfume at its turn: white, pulsing, untouchable, the done button shown.
TEST_F(Treatment_Leg, LockedPerfumeWaitsForTheVideoBesideTheDoneButton) {
  L* s = playTo(L::kPerfume);
  ASSERT_NE(s, nullptr);
  VQTouchableSprite* perfume = tool(L::kPerfume);
  EXPECT_EQ(perfume->getColor(), kWhite);
  EXPECT_FALSE(perfume->isTouchEnabled());
  EXPECT_TRUE(s->getDoneButton()->isVisible());
  // The kind of unlock has to be set first, because the completion call carries no argument that
  // says what the video was watched for.
  GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
  GameSharedService::getGameInstance()->onVideoCompleted();
  driver().step(1);
  EXPECT_FALSE(s->getDoneButton()->isVisible());
  EXPECT_TRUE(perfume->isTouchEnabled());
  // Asked of the reloaded store, so the unlock must have been kept and not merely applied to the
  // open scene.
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("UNLOCK_LEGSPA_XIANGSHUI", false));
}

// Perfume: spray, one hit, the balloons, the result scene with the leg.
TEST_F(Treatment_Leg, PerfumeSpraysOneHitIntoTheResultScene) {
  L* s = playTo(L::kPerfume);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(leg().unlockPerfume());
  VQTouchableSprite* perfume = tool(L::kPerfume);
  pickUp(perfume);
  EXPECT_NE(s->getPerfumeSpray(), nullptr);
  EXPECT_EQ(TestDriver::pictureOf(s->getIconPicture()), "tst_ts_10.png");
  bring(perfume, Vec2(400, 500));
  // Touch goes off with the first hit, so the perfume cannot be dragged again while the ending
  // runs.
  EXPECT_FALSE(perfume->isTouchEnabled());
  driver().stepSeconds(0.9);
  EXPECT_EQ(sounds("penwu.mp3"), 1);
  UI_CheerfulBalloon* balloons = driver().findByClass<UI_CheerfulBalloon>();
  ASSERT_NE(balloons, nullptr);
  EXPECT_EQ(balloons->getLocalZOrder(), 150);
  // Taken while the treatment scene is still running; after the wait below, the result scene has
  // replaced it and s must not be used.
  engine::Sprite* leg = s->getLegSprite();
  driver().stepSeconds(5.0);
  ASSERT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 1);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_1_PASSED_1", false));
  // A parent after the change of scene shows that the leg was carried over instead of being
  // dropped with the treatment.
  EXPECT_NE(leg->getParent(), nullptr);
}

// After a grip the pop-up swallows taps; a reading of (0, 0, 1.0) g does nothing, (1.6, 0, 0) g
// pulls exactly one hair. Two overlapping hairs under the tweezers are one grip.
// The bump and the ointment's blob each wait 2.0 s after the blob is added, then fade
// in 0.3 s together; the blob's 0.3 s grow runs beside its fade, not before it.
TEST_F(Treatment_Leg, TheOintmentBlobFadesTogetherWithItsBump) {
  L* s = start();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(leg().playFirstPage());
  // The test holds its own references to the bump and the blob, so their opacity and scale can
  // still be read if the scene lets go of them after the fade.
  engine::RefPtr<Node> bump(fam(L::kBump).at(0));
  ASSERT_TRUE(leg().useOn(L::kOintment, bump.get()));
  engine::RefPtr<Node> blob(bump->getChildByTag(L::kBlobTag));
  ASSERT_NE(blob.get(), nullptr);
  // -1 stands for "not seen yet". The limit of 300 frames ends the loop if a fade does not come,
  // and the asserts after it then fail on the -1.
  int frame = 0, bumpFades = -1, blobFades = -1, bumpGone = -1, blobGone = -1;
  for (; frame < 300 && (bumpGone < 0 || blobGone < 0); ++frame) {
    // Opacity is read before the frame is stepped, so frame 0 is the state right after the
    // ointment was used. The first value below 255 marks the start of a fade and the first 0 its
    // end.
    if (bumpFades < 0 && bump->getOpacity() < 255) bumpFades = frame;
    if (blobFades < 0 && blob->getOpacity() < 255) blobFades = frame;
    if (bumpGone < 0 && bump->getOpacity() == 0) bumpGone = frame;
    if (blobGone < 0 && blob->getOpacity() == 0) blobGone = frame;
    driver().step();
  }
  ASSERT_GE(bumpGone, 0);
  ASSERT_GE(blobGone, 0);
  // Equal starts and equal ends mean one shared fade. Were the grow to run first, the blob's fade
  // would start 0.3 s after the bump's.
  EXPECT_EQ(blobFades, bumpFades);
  EXPECT_EQ(blobGone, bumpGone);
  EXPECT_FLOAT_EQ(blob->getScale(), 1);
}

TEST_F(Treatment_Leg, ShakePullsOneHairAndOverlappingHairsAreOneGrip) {
  L* s = start();
  leg().playToTheTowel();
  pickUp(tool(L::kTowel));
  for (int k = 0; k < 3; ++k) {
    bring(tool(L::kTowel), TestDriver::worldCenter(s->getLegSprite()->getChildByTag(s->dropTagBase() + k)));
  }
  release();
  driver().stepSeconds(0.5);
  ASSERT_TRUE(tool(L::kTweezers)->isTouchEnabled());

  // Hairs 3 and 4 overlap: the tweezers brought where both boxes meet grip one of them.
  Node* h3 = s->family(L::kLongHair).at(3);
  Node* h4 = s->family(L::kLongHair).at(4);
  // Both boxes are in the leg's coordinates, which is why the meeting point is converted through
  // the leg sprite before the tweezers are brought there.
  const engine::Rect b3 = h3->getBoundingBox(), b4 = h4->getBoundingBox();
  ASSERT_TRUE(b3.intersectsRect(b4));
  // The middle of the shared area: the larger of the lower edges and the smaller of the upper
  // edges, halved. With boxes at x 10..50 and 30..80 the shared part is 30..50 and the point is
  // 40.
  const Vec2 both((std::max(b3.getMinX(), b4.getMinX()) + std::min(b3.getMaxX(), b4.getMaxX())) / 2,
                  (std::max(b3.getMinY(), b4.getMinY()) + std::min(b3.getMaxY(), b4.getMaxY())) / 2);
  VQTouchableSprite* tweezers = tool(L::kTweezers);
  pickUp(tweezers);
  bring(tweezers, s->getLegSprite()->convertToWorldSpace(both));
  EXPECT_EQ(s->useCountAt(L::kTweezers), 1);
  // A gripped hair no longer shows. If hair 3 is hidden, it counts as the gripped one and hair 4
  // must still show; if both were hidden, the next check would fail.
  const int gripped = static_cast<ZOL_Element*>(h3)->getShow() ? 4 : 3;
  EXPECT_NE(static_cast<ZOL_Element*>(gripped == 3 ? h4 : h3)->getShow(), false) << "the other hair waits";
  release();
  driver().stepSeconds(0.7);
  EXPECT_EQ(driver().findAllByClass<VQShakeAccelerateSprite>().size(), 1u);
  EXPECT_EQ(driver().findAllByClass<QZUI::QZPopLayer>().size(), 1u);

  // The pop-up swallows taps: a tap on the hair strip's box reaches nothing.
  driver().tap(s->getHolder(L::kHairStrip));
  driver().step(2);
  EXPECT_EQ(driver().findAllByClass<QZUI::QZPopLayer>().size(), 1u);
  // A device lying still reads 1 g on one axis, so this reading must leave the hair in the pop-up
  // even after a whole second.
  driver().accelerate(0, 0, 1.0);
  driver().stepSeconds(1.0);
  EXPECT_NE(s->getShakeSprite(), nullptr) << "a resting device pulls nothing";
  driver().accelerate(1.6, 0, 0);
  driver().step(1);
  EXPECT_TRUE(driver().findAllByClass<QZUI::QZPopLayer>().empty());
  // A second strong reading arrives when the pop-up has already closed. It must not pull another
  // hair, so the count stays at 1.
  driver().accelerate(1.6, 0, 0);
  driver().stepSeconds(0.8);
  EXPECT_EQ(s->getShakeSprite(), nullptr);
  EXPECT_EQ(s->useCountAt(L::kTweezers), 1) << "exactly one hair";
  EXPECT_TRUE(tweezers->isTouchEnabled());
  EXPECT_FALSE(s->isStepDone(L::kTweezers));
}

// The gift button mid-rub: the rub and its foam wait while the catalogue covers the scene and go
// on after it; the banner comes back; a drag then follows the finger.
TEST_F(Treatment_Leg, GiftButtonTripMidStepResumesTheWork) {
  // The gift button needs the routes to be installed, or the tap would have no page to open.
  GameApplication::installRoutes();
  L* s = start();
  VQTouchableSprite* soap = tool(L::kSoap);
  const Vec2 home = soap->getPosition();
  pickUp(soap);
  bring(soap, TestDriver::worldCenter(s->promptAt(1)));
  ASSERT_TRUE(s->isStepBusy(L::kSoap));
  // Eight frames are enough to be inside the rub and too few for any foam, as the empty family
  // further down confirms.
  driver().step(8);  // mid-rub
  release();
  const std::size_t banners = driver().java().callsTo("showAD").size();
  engine::Node* gift = driver().findByPicture("common/ui_gift.png");
  ASSERT_NE(gift, nullptr);
  driver().tap(gift);
  driver().step(3);
  ASSERT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  const Vec2 atPush = soap->getPosition();
  // The cover lasts twice the 1.5 s in which the rub is finished after the return, so a rub that
  // ran on underneath would show in the soap's place and in the foam.
  driver().stepSeconds(3.0);
  EXPECT_EQ(soap->getPosition(), atPush) << "nothing runs while covered";
  EXPECT_TRUE(s->family(L::kFoam).empty());
  engine::Director::getInstance()->popScene();
  driver().step(2);
  // The same layer object is back, so the trip paused the treatment and did not build it anew.
  EXPECT_EQ(driver().findByClass<L>(), s);
  EXPECT_GT(driver().java().callsTo("showAD").size(), banners);
  EXPECT_TRUE(s->isStepBusy(L::kSoap));
  driver().stepSeconds(1.5);
  EXPECT_GE(s->family(L::kFoam).size(), 40u);
  EXPECT_FALSE(s->isStepBusy(L::kSoap));
  EXPECT_TRUE(soap->isTouchEnabled());
  EXPECT_NEAR(soap->getPositionX(), home.x, 0.01f);
  pickUp(soap);
  const Vec2 held = soap->getPosition();
  // The two offsets differ, so a drag that mixed up the axes or kept a stale grip point would miss
  // the expected place.
  player().moveBy(Vec2(31, 47));
  driver().step(1);
  EXPECT_NEAR(soap->getPositionX(), held.x + 31, 0.01f);
  EXPECT_NEAR(soap->getPositionY(), held.y + 47, 0.01f);
  release();
}

// The last drop wiped and the towel let go in one frame: the step completes all the same.
TEST_F(Treatment_Leg, TowelWipeAndReleaseInOneFrameCompleteTheStep) {
  L* s = start();
  leg().playToTheTowel();
  VQTouchableSprite* towel = tool(L::kTowel);
  pickUp(towel);
  // Only the first two drops are wiped with the player. The last one needs touches queued by hand,
  // so that no frame passes between the move and the release.
  for (int k = 0; k < 2; ++k)
    bring(towel, TestDriver::worldCenter(s->getLegSprite()->getChildByTag(1010 + k)));
  const Vec2 last = TestDriver::worldCenter(s->getLegSprite()->getChildByTag(1012));
  // The finger holds the towel away from its position point, so it moves by the distance the towel
  // has to go. With the towel at (100, 200) and the drop at (160, 230), the finger moves by (60,
  // 30).
  const Vec2 finger = player().finger() + (last - TestDriver::worldPosition(towel));
  engine::Director* director = engine::Director::getInstance();
  // The move and the end are both queued before the next step, so one frame delivers them in this
  // order.
  director->getEventDispatcher()->queueTouchMoved(0, director->convertToUI(finger));
  director->getEventDispatcher()->queueTouchEnded(0, director->convertToUI(finger));
  driver().step(1);
  EXPECT_TRUE(s->isStepDone(L::kTowel));
  EXPECT_TRUE(tool(L::kTweezers)->isTouchEnabled());
}

// Never unlocked: the perfume cannot be dragged; the done button ends the level at once.
TEST_F(Treatment_Leg, DoneButtonEndsTheLevelAtOnceWithoutBalloons) {
  using engine::counters;
  driver().runScene(engine::Scene::create());
  driver().step(3);
  // The counts are taken over an empty scene that has settled for three frames. The test ends on
  // another empty scene, so any difference is something the treatment or the result scene left
  // behind.
  const long nodes = counters().liveNodes;
  const long listeners = counters().liveListeners;
  const long timers = counters().liveTimers;
  L* s = start();
  leg().playFirstPage();
  leg().playSecondPageToTheShower();
  // Also catches a player that stalled above, as the button shows only when the perfume's turn has
  // come.
  ASSERT_TRUE(s->getDoneButton()->isVisible());
  VQTouchableSprite* perfume = tool(L::kPerfume);
  const Vec2 home = perfume->getPosition();
  // Tries to drag the locked perfume; its position afterwards must equal home exactly, not just
  // nearly.
  pickUp(perfume);
  player().moveBy(Vec2(-200, 300));
  driver().step(1);
  release();
  EXPECT_EQ(perfume->getPosition(), home);
  driver().tap(s->getDoneButton());
  // Three frames are enough on this way out, while the perfume's ending needs seconds for its
  // balloons.
  driver().step(3);
  EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
  ASSERT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 1);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_1_PASSED_1", false));
  EXPECT_FALSE(driver().reloadStore()->getBoolForKey("UNLOCK_LEGSPA_XIANGSHUI", false));
  driver().runScene(engine::Scene::create());
  driver().step(3);
  EXPECT_EQ(counters().liveNodes, nodes);
  EXPECT_EQ(counters().liveListeners, listeners);
  EXPECT_EQ(counters().liveTimers, timers);
}

// As the game's flow enters it (the launched game, the level 1 intro, the close-up's tap on the
// client) with a new player's store, the scripted player plays the level to the result scene.
TEST_F(Treatment_Leg, FlowEnteredLevelIsPlayedToTheResultScene) {
  GameApplication game;
  ASSERT_TRUE(LevelIntroEntry::open<L>(driver(), 1));

  // Built on the driver alone, because start() is not used here: the flow has opened the scene,
  // and the fixture's s_ and leg_ stay null.
  LegPlayer player(driver());
  EXPECT_TRUE(player.playToResult());
  EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_1_PASSED_1", false));
}

}  // namespace
