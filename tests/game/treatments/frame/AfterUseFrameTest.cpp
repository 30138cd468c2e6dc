// The after-use frame on a small scene of its own: a tool used twice, a shower with two passes, a
// tool in a holder, a second desk page with a tool resting below its place and the locked tool.
// Covers the layout, the pulse, the tip picture's fade, the hit order, the step check, the page
// switch, the shower's passes, prompt slots, the lock and its video, the end and what is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "app/toolkit/ZOL_Element.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "engine/actions/Actions.h"
#include "engine/base/Counters.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "flow/ZOL_DisplayScene.h"
#include "game/support/SceneTest.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/frame/AfterUseTreatmentScene.h"

namespace {

using engine::Vec2;
using engine::test::TestDriver;

// Store entry that holds the unlock. The tests write it before a start to choose a locked or
// unlocked entry, and read it back from a reloaded store to see that an unlock was saved.
const char* const kKey = "AFTER_USE_TEST_UNLOCK";
constexpr int kBadgeTag = 3050;

// Steps: 0 a tool used twice (then the shower's first pass), 1 the shower, 2 a tool in a holder
// (then the second page), 3 a page-two tool resting 10 points below its place (then the second
// pass), 4 the locked tool (the balloons).
class AfterUseTestScene : public AfterUseTreatmentScene {
 public:
  // These values are the step numbers passed to toolAt, useCountAt and the follow-up rows, so
  // their order must match the order in which initTool adds the tools.
  enum { kTool, kShower, kHeld, kPageTwo, kLocked };
  static AfterUseTestScene* create() { return engine::createAutoreleased<AfterUseTestScene>(); }
  static engine::Scene* scene() { return assembleScene(create(), "ui_bg_2.jpg"); }

  // Targets by step: famA for kTool, famB for the shower, famC for kHeld. famD serves both
  // kPageTwo and kLocked, which is why it has two entries: the first tool uses up one and leaves
  // the other.
  engine::RefVector<engine::Node> famA, famB, famC, famD;
  engine::Sprite* holder = nullptr;
  // Counts the calls of showStepPrompt, so a test can tell a first pick-up from a repeated one.
  int prompts = 0;

  const Layout& layout() const override {
    // Built once by the lambda on the first call and kept for the whole run, so the returned
    // reference stays valid. A layer without an add here has no node, and getSubLayer gives null
    // for it.
    static const Layout kLayout = [] {
      Layout l;
      l.sceneLayerZ = 0;
      l.add(kBodyLayer, 1);
      l.add(kDeskLayer, 2);
      l.add(kButtonLayer, 3);
      l.add(kTopLayer, 4);
      l.add(kStarLayer, 9);
      l.add(kPopupLayer, 10);
      l.doneButtonLayer = kTopLayer;
      l.balloonsOnRunningScene = true;
      l.balloonZ = 150;
      // Keeps the level listening for a finished video even while another scene lies on top of it;
      // the catalogue test depends on this.
      l.watchesVideoWholeLife = true;
      return l;
    }();
    return kLayout;
  }
  // A slot arrow for the tests of changePrompt.
  ZOL_PromptSp* putPrompt(int slot) {
    // Slots count from 1 and the array from 0, so slot 4 is stored at index 3. The stored pointer
    // is simply overwritten, so call this for an empty slot and with a number from 1 to
    // kPromptSlots.
    ZOL_PromptSp* arrow = ZOL_PromptSp::spriteWithFileName("ui_jt.png");
    bodySprite_->addChild(arrow, 30, 3020);
    promptSlots_[slot - 1] = arrow;
    return arrow;
  }

 protected:
  const char* analyticsName() const override { return "AfterUseTestScene"; }
  int levelNumber() const override { return 1; }
  int unlockAfterStep() const override { return kPageTwo; }
  int badgeTag() const override { return kBadgeTag; }
  float pickUpRaise() const override { return 50.f; }
  // The pulse is relative to the tool's resting scale: a tool resting at 0.7 shrinks to 0.7 * 0.7
  // = 0.49, not to a fixed 0.7.
  bool pulsesFromOwnScale() const override { return true; }
  bool tipFadesOut() const override { return true; }
  int tipPictureZ() const override { return 0; }

  // The body sprite has to exist before the place calls, because each target becomes its child and
  // its position is read in the sprite's own coordinates. A missing body picture makes the set-up
  // fail.
  bool initBody() override {
    using namespace engine;
    peopleIndex_ = GameSharedService::getGameInstance()->getPeopleIndex();
    bodySprite_ = Sprite::create("arm_body_rw_1.png");
    if (bodySprite_ == nullptr) return false;
    bodySprite_->setPosition(size_.width * 0.5f, size_.height * 0.6f);
    getSubLayer(kBodyLayer)->addChild(bodySprite_, 3);
    bodyNode_ = bodySprite_;
    place(famA, Vec2(100, 300));
    place(famA, Vec2(300, 300));
    place(famB, Vec2(200, 400));
    place(famC, Vec2(100, 100));
    place(famD, Vec2(300, 100));
    place(famD, Vec2(200, 150));
    return true;
  }

  // Describes the five tools first, then registers them in step order. The lock and the first
  // activation come after the loop, since both look their tool up with toolAt.
  bool initTool() override {
    const float w = size_.width, h = size_.height;
    ToolSetUp a = makeToolSetUp("arm_tool_fz.png", "arm_xzt_mj.png", "tst_ts_1.png", Vec2(0.5f, 0.5f),
                                Vec2(0.15f * w, 0.15f * h));
    a.restScale = 0.7f;
    a.tinted = false;
    ToolSetUp b = makeShowerSetUp("arm_xzt_qd.png", nullptr, "tst_ts_2.png", Vec2(0.5f, 0.5f),
                                  Vec2(0.8f * w, 0.62f * h));
    // Waits half a screen beyond the right edge and is brought in to x = 0.8 w when one of its
    // passes begins.
    b.startPosition = Vec2(1.5f * w, 0.62f * h);
    // The shower works once on each page, so the page switch must leave it where it is; otherwise
    // its second pass would start from a shifted place.
    b.movesWithPage = false;
    ToolSetUp c = makeToolSetUp("arm_tool_mmg.png", nullptr, "tst_ts_3.png", Vec2(0.5f, 0.5f),
                                Vec2(0.5f * w, 0.15f * h));
    // Shares the desk position of the tool it holds. It must be created before the tool is added,
    // because the set-up carries the pointer to it.
    holder = addHolder("arm_xzt_mm_1.png", c.deskPosition, 0, true);
    c.holder = holder;
    ToolSetUp d =
        makeToolSetUp("arm_xzt_gmd.png", nullptr, "tst_ts_6.png", Vec2(0.5f, 0.5f), Vec2(0.3f * w, 0.2f * h));
    d.page = 2;
    d.startPosition = Vec2(1.5f * w, 0.2f * h);
    // Ten points below the desk position: the tool is expected at y = 0.2 h - 10, both when page
    // two arrives and after it has been used.
    d.restOffset = Vec2(0, -10);
    // Copies page, start position and anchor from the other page-two tool. The rest offset is
    // copied as well, so it has to be cleared again below.
    ToolSetUp e = d;
    e.deskPicture = "arm_xzt_xs.png";
    e.tipPicture = "tst_ts_10.png";
    e.deskPosition = Vec2(0.7f * w, 0.2f * h);
    e.restOffset = Vec2();
    // The order in this list gives each tool its step number, 0 for a up to 4 for e, and must
    // follow the enum above.
    for (const ToolSetUp* t : {&a, &b, &c, &d, &e}) {
      if (addTool(*t) == nullptr) return false;
    }
    addLock(toolAt(kLocked), kKey);
    initStepState(6);
    setToolStatus(true, toolAt(kTool));
    return true;
  }

  void showStepPrompt(int /*step*/) override { ++prompts; }

  // Two ways of working. The shower wipes the spots it passes over and stays in the hand, with
  // stepCompletes judging the pass later. Any other tool needs one shown target under it; the hit
  // then starts a timed action that takes the tool over, and without a target nothing happens.
  void moveTool(int step, VQTouchableSprite* tool) override {
    using namespace engine;
    const Vec2 at = worldOf(tool);
    if (step == kShower) {
      for (Node* n : famB) {
        auto* e = static_cast<ZOL_Element*>(n);
        if (e->getShow() && boxHolds(e, at)) {
          // The flag and the opacity go together: the flag is what stepCompletes and this loop
          // read, while the opacity takes the picture off the screen.
          e->setShow(false);
          e->setOpacity(0);
        }
      }
      return;
    }
    // kPageTwo and kLocked both fall through to famD. Since findShownTarget looks for targets
    // still shown, the spot used by the first is no longer available to the second.
    const RefVector<Node>& family = step == kTool ? famA : step == kHeld ? famC : famD;
    ZOL_Element* target = findShownTarget(step, family, at);
    if (target == nullptr) return;
    hitTarget(step, target);
    // 0.3 s to the target, 0.5 s of work, then afterMoveTool. Target and tool have different
    // parents, so the target's position is converted into the space of the tool's parent before
    // the move.
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, pointIn(target->getParent(), target->getPosition(), tool->getParent())),
        DelayTime::create(0.5f), CallFuncN::create(this, &AfterUseTestScene::afterMoveTool), nullptr));
  }

  // Asks whether a release ends the step. The shower's first pass needs all of famB wiped, so
  // letting go over nothing leaves it open. On the second pass the use count is 2 and any release
  // completes it, as the spots were already wiped in the first.
  bool stepCompletes(int step) const override {
    if (step != kShower) return true;
    if (useCountAt(kShower) == 2) return true;
    for (engine::Node* n : famB) {
      if (static_cast<ZOL_Element*>(n)->getShow()) return false;
    }
    return true;
  }

  // The frame's onStepDone reads these; the page-two tool's follow-up is the one exception.
  const std::vector<FollowUp>& followUps() const override {
    // kTool has no row because returned() ends that step itself, and kPageTwo has none because
    // onStepDone catches it first. The shower has two rows as its passes lead to different tools:
    // the first to kHeld, the one marked 2 to kLocked.
    static const std::vector<FollowUp> kRows = {
        {kShower, 0, FollowUp::kNextTool, kHeld},
        {kShower, 2, FollowUp::kNextTool, kLocked, false, true},
        {kHeld, 0, FollowUp::kPageTwo},
        {kLocked, 0, FollowUp::kBalloons},
    };
    return kRows;
  }
  void onStepDone(int step) override {
    // Brings the shower in for its second pass instead of consulting the rows.
    if (step == kPageTwo) {
      moveInPenTou();
      return;
    }
    AfterUseTreatmentScene::onStepDone(step);
  }
  // The page switch only moves the tools; the first one of page two has to be switched on here,
  // once it has arrived.
  void onPageTwoArrived() override { setToolStatus(true, toolAt(kPageTwo)); }

 private:
  // Runs when the work on the target is over. The tip picture stays up until this point, and the
  // tool then takes 0.3 s to reach its rest point, where returned() decides what follows.
  void afterMoveTool(engine::Node* tool) {
    using namespace engine;
    removeIconPicture();
    const int step = stepOf(tool);
    tool->runAction(Sequence::create(MoveTo::create(0.3f, restPoint(step)),
                                     CallFuncN::create(this, &AfterUseTestScene::returned), nullptr));
  }
  // Restores the desk look and clears the busy mark before branching, so whatever comes next finds
  // the step idle. kTool is handled here in full: after use 1 it takes touches again, after use 2
  // the shower is called in. The other tools pass on to the frame's own end of step.
  void returned(engine::Node* tool) {
    const int step = stepOf(tool);
    restoreDeskLook(step);
    setStepBusy(step, false);
    // Two uses match the two targets placed in famA.
    if (step == kTool && useCountAt(kTool) == 2) {
      moveInPenTou();
      return;
    }
    if (step == kTool) {
      toolAt(step)->setTouchEnabled(true);
      return;
    }
    afterToolMoveToTarget(nullptr, tool);
  }
  void place(engine::RefVector<engine::Node>& list, const Vec2& p) {
    ZOL_Element* e = ZOL_Element::spriteWithFileName("arm_problem_d.png");
    e->setPosition(p);
    bodySprite_->addChild(e, 0);
    list.pushBack(e);
  }
};

// Compares each axis on its own with a strict limit, so a difference of exactly eps already counts
// as apart.
bool near(const Vec2& a, const Vec2& b, float eps = 0.01f) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps;
}

// Drives the scene through simulated touches. Each input helper also steps one frame, so a check
// placed right after it sees the result of that input.
class Treatment_AfterUse : public SceneTest {
 protected:
  using S = AfterUseTestScene;

  // Replaces the running scene and gives it two frames before looking the level up. A second call
  // in one test makes s_ point to the new level, so tool pointers taken before it must not be used
  // again.
  S* start() {
    driver().runScene(S::scene());
    driver().step(2);
    s_ = driver().findByClass<S>();
    return s_;
  }
  VQTouchableSprite* tool(int step) const { return s_->toolAt(step); }
  void pickUp(VQTouchableSprite* t) {
    player().grab(t);
    driver().step(1);
  }
  void moveToolTo(VQTouchableSprite* t, const Vec2& p) {
    player().bringTo(t, p);
    driver().step(1);
  }
  void release() {
    player().release();
    driver().step(1);
  }
  // A hit: no release follows (the tool went off), then the work and the way home.
  void useOn(int step, engine::Node* target) {
    pickUp(tool(step));
    moveToolTo(tool(step), TestDriver::worldCenter(target));
    release();
    // The trip takes 0.3 + 0.5 + 0.3 = 1.1 s; the remaining 0.4 s leaves room for what the step
    // sets off, such as the shower's 0.3 s way in or the page switch.
    driver().stepSeconds(1.5);
  }
  // Unlike useOn, the release matters here: it is what ends the pass. The second that follows lets
  // the shower leave and the next tool be switched on.
  void showerOver(engine::Node* target) {
    pickUp(tool(S::kShower));
    moveToolTo(tool(S::kShower), TestDriver::worldCenter(target));
    release();
    driver().stepSeconds(1.0);
  }
  // Must start from a fresh level, since each call names a particular target that has to be
  // unused. It ends at the locked tool's turn, with famD.at(1) still free for it.
  void playToTheLockedTool() {
    useOn(S::kTool, s_->famA.at(0));
    useOn(S::kTool, s_->famA.at(1));
    showerOver(s_->famB.at(0));
    useOn(S::kHeld, s_->famC.at(0));
    useOn(S::kPageTwo, s_->famD.at(0));
    showerOver(s_->famB.at(0));
  }
  // The state says what the finished video unlocks, so it is set before the completion is
  // reported.
  void completeVideo() {
    GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
    GameSharedService::getGameInstance()->onVideoCompleted();
    driver().step(1);
  }

  // Not owned: it points into the running scene and is stale once another scene replaces it.
  S* s_ = nullptr;
};

// Checks the frame's fixed parts against the values of the test scene's layout and set-ups, before
// any touch.
TEST_F(Treatment_AfterUse, LayoutGiftDoneButtonAndThePulseFromTheToolsOwnScale) {
  S* s = start();
  ASSERT_NE(s, nullptr);
  engine::Node* scene = s->getParent();
  EXPECT_EQ(s->getLocalZOrder(), 0);
  const struct {
    TreatmentScene::SubLayer layer;
    int z;
  } kLayers[] = {{S::kBodyLayer, 1}, {S::kDeskLayer, 2}, {S::kButtonLayer, 3},
                 {S::kTopLayer, 4},  {S::kStarLayer, 9}, {S::kPopupLayer, 10}};
  for (const auto& row : kLayers) {
    SCOPED_TRACE(row.z);
    ASSERT_NE(s->getSubLayer(row.layer), nullptr);
    EXPECT_EQ(s->getSubLayer(row.layer)->getParent(), scene);
    EXPECT_EQ(s->getSubLayer(row.layer)->getLocalZOrder(), row.z);
  }
  for (auto none : {S::kMenuLayer, S::kSpareLayer, S::kBalloonLayer})
    EXPECT_EQ(s->getSubLayer(none), nullptr);
  // The six layers above and the level itself make seven; one further child belongs to the
  // assembled scene.
  EXPECT_EQ(scene->getChildren().size(), 8u);

  // The search finds the sprite that shows the picture, so the loop climbs its parents until it
  // meets the menu item around it, or ends with null.
  engine::Node* gift = driver().findByPicture("common/ui_gift.png");
  while (gift != nullptr && dynamic_cast<engine::MenuItemImage*>(gift) == nullptr) gift = gift->getParent();
  ASSERT_NE(gift, nullptr);
  const engine::Size g = gift->getContentSize();
  // The left edge touches x = 0 and the bottom edge sits 200 * sizeScale above the floor; half the
  // button's size is added because the position is that of its centre.
  EXPECT_TRUE(near(gift->getParent()->getPosition(), Vec2(g.width / 2, 200 * sizeScale + g.height / 2)));
  EXPECT_EQ(s->getDoneButton()->getParent()->getParent(), s->getSubLayer(S::kTopLayer));
  EXPECT_FALSE(s->getDoneButton()->isVisible());

  // The first tool rests at 0.7 and pulses between 0.7 and 0.49.
  VQTouchableSprite* t0 = tool(S::kTool);
  // Both start outside the range the scale can take, so the first frame replaces them. Sampling
  // once a frame may miss the exact turning points, hence the tolerance of 0.02.
  float lo = 2, hi = 0;
  for (int i = 0; i < 50; ++i) {
    driver().step(1);
    lo = std::min(lo, t0->getScale());
    hi = std::max(hi, t0->getScale());
  }
  EXPECT_NEAR(hi, 0.7f, 0.02f);
  EXPECT_NEAR(lo, 0.49f, 0.02f);
  for (int step : {S::kShower, S::kHeld, S::kPageTwo, S::kLocked}) {
    EXPECT_FALSE(tool(step)->isTouchEnabled()) << step;
  }
  // A holder is darkened until the step of its tool comes; the chain test sees it turn white.
  EXPECT_EQ(s->holder->getColor(), engine::Color3B(50, 50, 50));
}

// Pick-up raises the tool by 50 and lifts it to z 5; the tip picture sits at the left under the ad
// strip, grows in 0.5 s and fades out in 0.5 s after the release; a pick-up during the fade
// removes the fading picture at once. A drag moves the tool exactly by the finger's movement.
TEST_F(Treatment_AfterUse, PickUpTipPictureFadeAndRelease) {
  S* s = start();
  VQTouchableSprite* t0 = tool(S::kTool);
  const Vec2 home = t0->getPosition();
  pickUp(t0);
  EXPECT_TRUE(near(t0->getPosition(), home + Vec2(0, 50)));
  EXPECT_EQ(t0->getLocalZOrder(), 5);
  EXPECT_FLOAT_EQ(t0->getScale(), 1.0f);
  EXPECT_EQ(TestDriver::pictureOf(t0), "arm_xzt_mj.png");
  EXPECT_EQ(s->prompts, 1);
  engine::Sprite* tip = s->getIconPicture();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getParent(), s->getSubLayer(S::kTopLayer));
  const float adH = s->getAdStrip()->getContentSize().height;
  const engine::Size ts = tip->getContentSize();
  // Centre of a picture whose left edge is on the screen's edge and whose top edge meets the
  // bottom of the ad strip.
  EXPECT_TRUE(near(tip->getPosition(), Vec2(ts.width / 2, kSizeDevice.height - adH - ts.height / 2)));
  const Vec2 held = t0->getPosition();
  player().moveBy(Vec2(17, -23));
  driver().step(1);
  EXPECT_TRUE(near(t0->getPosition(), held + Vec2(17, -23)));
  // Longer than the 0.5 s of growing, so the full scale must have been reached.
  driver().stepSeconds(0.6);
  EXPECT_FLOAT_EQ(tip->getScale(), 1.0f);

  release();
  EXPECT_EQ(t0->getLocalZOrder(), 2);
  EXPECT_EQ(s->getIconPicture(), tip) << "still named while it fades";
  driver().stepSeconds(0.3);
  EXPECT_LT(tip->getOpacity(), 255);
  pickUp(t0);  // on its way home, mid-fade
  ASSERT_NE(s->getIconPicture(), nullptr);
  EXPECT_EQ(driver().findAllByPicture("tst_ts_1.png").size(), 1u) << "the fading one went at once";
  // Tells the two pictures apart: after about 0.3 s of a 0.5 s fade the old one would still be
  // near 255 * 0.4 = 102, while one that has just begun to appear is far below that.
  EXPECT_LT(s->getIconPicture()->getOpacity(), 40) << "the new one grows in";
  EXPECT_EQ(s->prompts, 1) << "prompts only on the first pick-up";
  release();
  driver().stepSeconds(1.0);
  EXPECT_EQ(s->getIconPicture(), nullptr);
  EXPECT_TRUE(driver().findAllByPicture("tst_ts_1.png").empty());
  EXPECT_TRUE(near(t0->getPosition(), home));
  EXPECT_FLOAT_EQ(t0->getScale(), 0.7f);
  EXPECT_FALSE(ScenePlayer::pulses(t0)) << "the pulse does not come back";
  EXPECT_TRUE(t0->isTouchEnabled());
}

// The whole chain on the test scene: uses, the shower in from the right for each pass and out
// again, the holder step, the page switch, the locked tool's turn and the balloons.
TEST_F(Treatment_AfterUse, StepMachineFromFirstToolToTheResultScene) {
  // Written before the start, because the level decides on entry whether to put the lock on.
  driver().store()->setBoolForKey(kKey, true);
  S* s = start();
  ASSERT_FALSE(s->isBadged());
  VQTouchableSprite* shower = tool(S::kShower);
  const float W = kSizeDevice.width, H = kSizeDevice.height;

  // A hit switches the tool off: no release comes, one use counts, the step is busy.
  VQTouchableSprite* t0 = tool(S::kTool);
  pickUp(t0);
  moveToolTo(t0, TestDriver::worldCenter(s->famA.at(0)));
  EXPECT_FALSE(t0->isTouchEnabled());
  EXPECT_TRUE(s->isStepBusy(S::kTool));
  EXPECT_EQ(s->useCountAt(S::kTool), 1);
  EXPECT_FALSE(static_cast<ZOL_Element*>(s->famA.at(0))->getShow());
  // The tool is still in its timed action here, so this second target must stay unhit and remain
  // for the next use.
  moveToolTo(t0, TestDriver::worldCenter(s->famA.at(1)));
  EXPECT_EQ(s->useCountAt(S::kTool), 1) << "busy: a second target is not hit";
  ASSERT_NE(s->getIconPicture(), nullptr) << "the tip goes only with the work's end";
  release();
  driver().stepSeconds(1.5);
  EXPECT_FALSE(s->isStepBusy(S::kTool));
  EXPECT_TRUE(t0->isTouchEnabled());

  useOn(S::kTool, s->famA.at(1));
  // Second use: the shower comes in from the right in 0.3 s for its first pass.
  EXPECT_EQ(s->useCountAt(S::kShower), 1);
  EXPECT_TRUE(near(shower->getPosition(), Vec2(0.8f * W, 0.62f * H)));
  EXPECT_TRUE(shower->isTouchEnabled());

  // Held longer than the water could last, released over nothing: the pass waits.
  pickUp(shower);
  // Far longer than a short burst of water, to show that it keeps running while the tool is held.
  driver().stepSeconds(12.0);
  int water = 0;
  for (engine::Node* c : shower->getChildren()) water += dynamic_cast<engine::ParticleSystem*>(c) != nullptr;
  EXPECT_GE(water, 1);
  release();
  driver().stepSeconds(1.0);
  EXPECT_FALSE(s->isStepDone(S::kShower));
  EXPECT_TRUE(near(shower->getPosition(), Vec2(0.8f * W, 0.62f * H)));
  for (engine::Node* c : shower->getChildren()) EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(c), nullptr);
  // Held again over the dirt: one water system only; the pass completes on the release.
  pickUp(shower);
  // Counts afresh and narrows the search to systems at z -1, so a second water left over from the
  // earlier hold would show up as 2.
  water = 0;
  for (engine::Node* c : shower->getChildren()) {
    auto* p = dynamic_cast<engine::ParticleSystem*>(c);
    water += p != nullptr && p->getLocalZOrder() == -1;
  }
  EXPECT_EQ(water, 1);
  moveToolTo(shower, TestDriver::worldCenter(s->famB.at(0)));
  release();
  // Has to be read within a frame of the release: the done mark is taken back while the shower
  // leaves, as the check a second later shows, so that the same step can run again.
  EXPECT_TRUE(s->isStepDone(S::kShower));
  EXPECT_FALSE(shower->isTouchEnabled()) << "a finished pass cannot be picked up again";
  EXPECT_TRUE(ScenePlayer::hasBurst(s->holder));
  driver().stepSeconds(1.0);
  EXPECT_TRUE(near(shower->getPosition(), s->showerWaitingPoint()));
  EXPECT_FALSE(s->isStepDone(S::kShower)) << "cleared on the way out";
  // The holder step: the holder pulses white, the held tool takes the touch.
  EXPECT_EQ(s->holder->getColor(), engine::Color3B(255, 255, 255));
  EXPECT_TRUE(ScenePlayer::pulses(s->holder));
  EXPECT_TRUE(tool(S::kHeld)->isTouchEnabled());

  useOn(S::kHeld, s->famC.at(0));
  // Page one left for -1.5 W, page two at its places (the rest offset kept), the next tool active.
  EXPECT_TRUE(near(t0->getPosition(), Vec2(-1.5f * W, 0.15f * H)));
  // The holder must travel with the tool it belongs to; both page-one pieces end at x = -1.5 W.
  EXPECT_TRUE(near(s->holder->getPosition(), Vec2(-1.5f * W, 0.15f * H)));
  EXPECT_TRUE(near(tool(S::kPageTwo)->getPosition(), Vec2(0.3f * W, 0.2f * H - 10)));
  EXPECT_TRUE(near(tool(S::kLocked)->getPosition(), Vec2(0.7f * W, 0.2f * H)));
  EXPECT_TRUE(near(shower->getPosition(), s->showerWaitingPoint())) << "the shower is on no page";
  EXPECT_TRUE(tool(S::kPageTwo)->isTouchEnabled());

  useOn(S::kPageTwo, s->famD.at(0));
  EXPECT_TRUE(near(tool(S::kPageTwo)->getPosition(), Vec2(0.3f * W, 0.2f * H - 10)));
  EXPECT_EQ(s->useCountAt(S::kShower), 2);
  // This spot was wiped in the first pass already; the pass completes through the use count of 2.
  showerOver(s->famB.at(0));
  EXPECT_FALSE(s->getDoneButton()->isVisible()) << "unlocked: no done button";
  EXPECT_TRUE(tool(S::kLocked)->isTouchEnabled());
  // famD.at(0) was used up by the page-two tool, so the locked tool gets the second entry.
  useOn(S::kLocked, s->famD.at(1));
  UI_CheerfulBalloon* balloons = driver().findByClass<UI_CheerfulBalloon>();
  ASSERT_NE(balloons, nullptr);
  EXPECT_EQ(balloons->getParent(), engine::Director::getInstance()->getRunningScene());
  EXPECT_EQ(balloons->getLocalZOrder(), 150);
  EXPECT_NE(GameSharedService::getGameInstance()->getSceneId(), 1) << "written when the balloons end";
  driver().stepSeconds(4.0);
  ASSERT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 1);
  EXPECT_TRUE(GameSharedService::getGameInstance()->getIsPassLevelFirst(1));
}

// Plays the same level four times and varies when the unlock arrives: stored before entry, by
// video before the tool's turn, by video at its turn, or not at all. The badge, the done button
// and the touch state must follow from that.
TEST_F(Treatment_AfterUse, LockedToolByWhenTheVideoCompletes) {
  enum When { kKeyAtEntry, kBeforeItsTurn, kAtItsTurn, kNever };
  for (When when : {kKeyAtEntry, kBeforeItsTurn, kAtItsTurn, kNever}) {
    SCOPED_TRACE(static_cast<int>(when));
    // The store outlives the level, so each round sets the key anew; otherwise the unlock of one
    // round would carry into the next.
    driver().store()->setBoolForKey(kKey, when == kKeyAtEntry);
    driver().store()->flush();
    // Cleared so that a scene id of 1 at the end can only come from this round.
    GameSharedService::getGameInstance()->setSceneId(0);
    S* s = start();
    ASSERT_NE(s, nullptr);
    VQTouchableSprite* locked = tool(S::kLocked);
    EXPECT_EQ(s->isBadged(), when != kKeyAtEntry);
    EXPECT_EQ(locked->getChildByTag(kBadgeTag) != nullptr, when != kKeyAtEntry);
    if (s->isBadged()) {
      const engine::Size sz = locked->getContentSize();
      // Lower right part of the tool: 80% across and 20% up.
      EXPECT_TRUE(
          near(locked->getChildByTag(kBadgeTag)->getPosition(), Vec2(0.8f * sz.width, 0.2f * sz.height)));
    }
    if (when == kBeforeItsTurn) {
      completeVideo();
      EXPECT_FALSE(s->isBadged());
      EXPECT_TRUE(ScenePlayer::hasBurst(locked));
      EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kKey, false)) << "flushed";
      EXPECT_FALSE(locked->isTouchEnabled()) << "not its turn yet";
    }
    playToTheLockedTool();
    // Unlocked by the time its turn comes; in the other two cases the level offers the done button
    // instead of the tool.
    const bool unlocked = when == kKeyAtEntry || when == kBeforeItsTurn;
    EXPECT_EQ(s->getDoneButton()->isVisible(), !unlocked);
    EXPECT_EQ(locked->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(locked->isTouchEnabled(), unlocked);
    if (when == kAtItsTurn) {
      completeVideo();
      EXPECT_FALSE(s->getDoneButton()->isVisible());
      EXPECT_TRUE(locked->isTouchEnabled());
      EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kKey, false));
    }
    if (when == kNever) {
      // Without an unlock the done button leads straight to the result scene, with no balloons,
      // and the store keeps the key unset. The locked tool cannot be used in this round, hence the
      // continue.
      driver().tap(s->getDoneButton());
      driver().step(3);
      EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
      EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
      EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 1);
      EXPECT_FALSE(driver().reloadStore()->getBoolForKey(kKey, false));
      continue;
    }
    useOn(S::kLocked, s->famD.at(1));
    EXPECT_NE(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
  }
}

// A tap on the badged tool asks for a video before its turn too; the unbadged tool asks nothing.
// The video watch lasts while the scene is covered by the mini-game catalogue; on return an
// unlocked tool is switched on once the step before it is done.
TEST_F(Treatment_AfterUse, TapAsksForAVideoAndTheWatchLastsWhileCovered) {
  // Sets up the routes before the tap on the gift, which has to open the catalogue.
  GameApplication::installRoutes();
  S* s = start();
  VQTouchableSprite* locked = tool(S::kLocked);
  // The recorded calls pile up over the test, so the difference around one tap tells how many
  // requests that tap made.
  auto asks = [&]() {
    const std::size_t before = driver().java().callsTo("loadRewardedVideo").size();
    driver().tap(TestDriver::worldCenter(locked));
    driver().step(1);
    return driver().java().callsTo("loadRewardedVideo").size() - before;
  };
  locked->setPosition(0.7f * kSizeDevice.width, 0.5f * kSizeDevice.height);  // on screen for the tap
  EXPECT_EQ(asks(), 1u);
  engine::Node* gift = driver().findByPicture("common/ui_gift.png");
  driver().tap(gift);
  driver().step(3);
  ASSERT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  completeVideo();
  EXPECT_FALSE(s->isBadged()) << "watched while covered";
  EXPECT_EQ(asks(), 0u);
  // Back on the level the tool is unlocked, but its step has not been reached, so it has to stay
  // off.
  engine::Director::getInstance()->popScene();
  driver().step(2);
  EXPECT_FALSE(locked->isTouchEnabled()) << "the step before it is not done";
}

// The slot number wins over the arrow: with slot 4 and the arrow of slot 2, slot 4 is emptied and
// 1, 2, 3 and 5 remain. With slot 0 the arrow decides: its own slot is emptied, an arrow from no
// slot changes nothing, and null empties them all.
TEST_F(Treatment_AfterUse, ChangePromptEmptiesTheSlotsItIsAskedFor) {
  S* s = start();
  struct Case {
    const char* name;
    int slot;
    int arrowOfSlot;  // 0: no arrow, -1: an arrow in no slot
    std::vector<int> left;
  };
  const Case kCases[] = {
      {"all", 0, 0, {}},
      {"slot 4 only", 4, 2, {1, 2, 3, 5}},
      {"the slot holding the arrow", 0, 3, {1, 2, 4, 5}},
      {"an arrow in no slot", 0, -1, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int k = 1; k <= 5; ++k) {
      if (s->promptAt(k) == nullptr) s->putPrompt(k);
    }
    engine::Node* stray = nullptr;
    if (c.arrowOfSlot < 0) {
      stray = ZOL_PromptSp::spriteWithFileName("ui_jt.png");
      s->getSubLayer(S::kTopLayer)->addChild(stray);
    }
    // Looked up before the call, since the call may empty the slot it comes from.
    ZOL_PromptSp* removed = c.arrowOfSlot > 0 ? s->promptAt(c.arrowOfSlot) : nullptr;
    s->changePrompt(c.slot, c.arrowOfSlot > 0 ? removed : stray);
    for (int k = 1; k <= S::kPromptSlots; ++k) {
      const bool kept = std::find(c.left.begin(), c.left.end(), k) != c.left.end();
      EXPECT_EQ(s->promptAt(k) != nullptr, kept) << k;
    }
    if (stray != nullptr) {
      // An arrow that was in no slot must also stay on its layer, not just leave the slots alone.
      EXPECT_NE(stray->getParent(), nullptr);
    }
    // Empties the slots so that the next case starts with five new arrows.
    s->changePrompt(0, nullptr);
  }
  // The stray arrow of the last case may still be there; the arrows put into slots must all be
  // gone from the scene.
  EXPECT_TRUE(driver().findAllByPicture("ui_jt.png").size() <= 1u);
}

// The dialogs' answers leave the level running: no result scene, no balloons, the step as it was.
TEST_F(Treatment_AfterUse, DialogAnswersLeaveTheLevelRunning) {
  S* s = start();
  // None of these four calls may end the level or move it on, although the tools have not been
  // used at all.
  s->onAllToolsHavedUsed();
  s->okCongratulationsAlert();
  s->closeCongratulationsAlert();
  s->onToolClosePurchaseCoins();
  driver().step(3);
  EXPECT_EQ(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
  EXPECT_TRUE(tool(S::kTool)->isTouchEnabled());
}

TEST_F(Treatment_AfterUse, LeavingTheLevelPutsTheCountersBack) {
  using engine::counters;
  // An empty scene gives the baseline, and the three frames let the previous scene go before the
  // counts are taken.
  driver().runScene(engine::Scene::create());
  driver().step(3);
  const long nodes = counters().liveNodes;
  const long listeners = counters().liveListeners;
  const long timers = counters().liveTimers;
  // Kept locked so that the run ends with the done button, which goes to the result scene without
  // balloons.
  driver().store()->setBoolForKey(kKey, false);
  start();
  playToTheLockedTool();
  driver().tap(s_->getDoneButton());
  driver().step(3);
  ASSERT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  // Back to the same kind of empty scene as for the baseline, so any difference in the counts is
  // something the level or the result scene left behind.
  driver().runScene(engine::Scene::create());
  driver().step(3);
  EXPECT_EQ(counters().liveNodes, nodes);
  EXPECT_EQ(counters().liveListeners, listeners);
  EXPECT_EQ(counters().liveTimers, timers);
}

}  // namespace
