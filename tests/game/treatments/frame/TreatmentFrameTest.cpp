// The treatment frame on a small scene of its own: three tools (two plain, the last one locked),
// three families. Covers the active tool, pick-up, release, the hit rule, the step machine, the
// locked tool and its video, the gift-button round trip, the end and what is left afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "engine/base/Counters.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "flow/ZOL_DisplayScene.h"
#include "game/support/SceneTest.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/frame/DeskReturnTreatmentScene.h"

namespace {

// Key under which the locked tool's unlocking is stored. A test that needs the tool open on entry
// writes true here before start(), since the lock's state shows as soon as the scene is built.
const char* const kKey = "FRAME_TEST_UNLOCK";

// The smallest scene that exercises the frame. initBody() fills the three target families, and
// initTool() then gives the frame pointers to those same lists, so the families must be members
// that live as long as the scene. The base class does the dragging, hit tests and step changes,
// and the tests read the results through the public fields here.
class FrameTestScene : public DeskReturnTreatmentScene {
 public:
  static FrameTestScene* create() { return engine::createAutoreleased<FrameTestScene>(); }
  static engine::Scene* scene() { return assembleScene(create(), "frame_test_bg.png"); }

  engine::RefVector<engine::Node> famA, famB, famC;
  // Counts the calls of runWorkAnimation(), so a test can tell a treated target (1 after the first
  // hit) from a tool that was merely carried about (still 0).
  int works = 0;
  engine::Sprite* holder = nullptr;
  // Set before create(): tool 1 rests in a holder and tool 2 waits on a second desk page.
  static inline bool paged = false;
  // Like the other two switches this is static, because initTool() reads it inside create(),
  // before a test has an object to set it on. It also outlives the scene, so a test that sets it
  // must clear it right after building, or the next test would inherit it.
  static inline bool shower = false;     // tool 1 is a shower
  static inline bool failTools = false;  // the tool set-up fails after the layers and body exist

 protected:
  const char* analyticsName() const override { return "FrameTestScene"; }
  // The lock test relies on this number: after the end it expects getSceneId() to be 4 and the
  // fourth level to be passed.
  int levelNumber() const override { return 4; }

  // The body node has to exist first, because the body sprite is hung on it and the targets are
  // hung on the sprite. A false return from here or from initTool() is how a set-up reports
  // failure.
  bool initBody() override {
    using namespace engine;
    if (!makeBodyNode()) return false;
    bodySprite_ = Sprite::create("frame_test_body.png");
    if (bodySprite_ == nullptr) return false;
    bodySprite_->setPosition(size_.width * 0.5f, size_.height * 0.6f);
    bodyNode_->addChild(bodySprite_, 1);
    // a0 and a1 overlap around (115, 300) of the body: one move over both treats a0 only.
    place(famA, Vec2(100, 300));
    // Targets are 40 points wide and centred on their position, so the first box spans x 80 to 120
    // and this one 110 to 150. They share 110 to 120, whose middle is 115.
    place(famA, Vec2(130, 300));
    place(famB, Vec2(300, 300));
    place(famC, Vec2(200, 100));
    return true;
  }

  // Each set-up starts as a copy of the one before, so a field that is not overwritten carries
  // over. The second tool drops the hand picture and turns its arrow by -45, and the third
  // inherits both.
  bool initTool() override {
    if (failTools) return false;
    const float w = size_.width, h = size_.height;
    ToolSetUp a;
    a.deskPicture = "frame_test_tool_1.png";
    a.handPicture = "frame_test_hand_1.png";
    a.tipPicture = "tst_ts_31.png";
    a.startPosition = a.deskPosition = engine::Vec2(0.2f * w, 0.1f * h);
    a.targets = &famA;
    ToolSetUp b = a;
    b.deskPicture = "frame_test_tool_2.png";
    b.handPicture = nullptr;
    b.tipPicture = "tst_ts_32.png";
    b.startPosition = b.deskPosition = engine::Vec2(0.5f * w, 0.1f * h);
    b.targets = &famB;
    b.arrowRotation = -45;
    // The copy is taken before the shower flag and the holder are put into b, so neither reaches
    // the last tool. Moving this line further down would make the third tool a shower resting in
    // the same holder.
    ToolSetUp c = b;
    c.deskPicture = "frame_test_tool_3.png";
    c.tipPicture = "tst_ts_33.png";
    c.startPosition = c.deskPosition = engine::Vec2(0.8f * w, 0.1f * h);
    c.targets = &famC;
    b.shower = shower;
    // The holder stands where the second tool rests. The third tool starts at 1.5 screen widths,
    // beyond the right edge, while its desk position stays at 0.8 widths, which is where the page
    // change must bring it.
    if (paged) {
      holder = addHolder("frame_test_holder.png", b.deskPosition, 2, true);
      b.holder = holder;
      b.holderFullPicture = "frame_test_holder.png";
      b.holderEmptyPicture = "frame_test_holder_empty.png";
      c.page = 2;
      c.startPosition = engine::Vec2(1.5f * w, 0.1f * h);
    }
    // The operands run from left to right, and that order gives the tools their step numbers 0, 1
    // and 2. The lock below names its tool by step number, so it has to come after the tools are
    // added.
    if (addTool(a) == nullptr || addTool(b) == nullptr || addTool(c) == nullptr) return false;
    setLockedTool(2, kKey);
    setToolStatus(true, toolAt(0));
    return true;
  }

  // Counts first and then hands over to the frame's own animation, so the scene behaves as it
  // would without the override.
  void runWorkAnimation(int step, engine::Node* target) override {
    ++works;
    DeskReturnTreatmentScene::runWorkAnimation(step, target);
  }

 private:
  // The position is in the body sprite's own coordinates, not in the world's. Tests therefore
  // convert a target with worldCenter() before they move a tool onto it.
  void place(engine::RefVector<engine::Node>& list, const engine::Vec2& p) {
    engine::Sprite* s = engine::Sprite::create("frame_test_target.png");
    s->setPosition(p);
    bodySprite_->addChild(s, 4);
    list.pushBack(s);
  }
};

// Appends the test pictures to the shared placeholder list, so that they can be created with known
// sizes and no real image files. The leading newline keeps the first added entry off the last line
// of the file. The 40x40 target size matters, because the overlap of the first two targets is
// worked out from it.
std::string catalogueWithTestPictures() {
  std::ifstream in(std::string(SPA_ASSETS_DIR) + "/placeholders.txt");
  std::stringstream text;
  text << in.rdbuf();
  text << "\nframe_test_bg.png 640x960\nframe_test_body.png 400x500\nframe_test_target.png 40x40\n"
          "frame_test_tool_%d.png 1-3 60x60\nframe_test_hand_1.png 70x90\n"
          "frame_test_holder.png 80x60\nframe_test_holder_empty.png 80x50\n";
  return text.str();
}

// Compares each axis with a tolerance of 0.01 point, which absorbs float rounding after moves and
// world conversions but still tells a tool at home from one a fraction of a point away.
bool near(const engine::Vec2& a, const engine::Vec2& b) {
  return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// Tests call start() themselves instead of finding a scene ready from SetUp(), so that they can
// first set the static switches, the stored key or a baseline of the counters. The helpers below
// work on the scene and the tools which the latest start() recorded.
class Treatment_Frame : public SceneTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.placeholders = catalogueWithTestPictures();
    return o;
  }

  // Builds and runs the scene, gives it two frames, and then looks up the layer and its tools. It
  // uses EXPECT and not ASSERT because a fatal assertion cannot be used in a function that returns
  // a value. It may be called again within one test, and the tool list is then filled afresh.
  FrameTestScene* start() {
    engine::Scene* s = FrameTestScene::scene();
    EXPECT_NE(s, nullptr);
    driver().runScene(s);
    driver().step(2);
    scene_ = driver().findByClass<FrameTestScene>();
    // The tools by their desk pictures, before a pick-up changes the first one's.
    tools_.clear();
    // The order of the pictures makes the index in tools_ equal to the step number. A picture that
    // is not a touchable sprite leaves a null entry, so the later indices do not shift.
    for (const char* picture : {"frame_test_tool_1.png", "frame_test_tool_2.png", "frame_test_tool_3.png"}) {
      tools_.push_back(dynamic_cast<VQTouchableSprite*>(driver().findByPicture(picture)));
    }
    return scene_;
  }
  // The index is not checked: start() must have run, and step must be 0, 1 or 2.
  VQTouchableSprite* tool(int step) const { return tools_[static_cast<std::size_t>(step)]; }

  engine::Vec2 world(engine::Node* n) { return engine::test::TestDriver::worldPosition(n); }

  // The player's moves, each followed by one more frame.
  void pickUp(VQTouchableSprite* tool) {
    player().grab(tool);
    driver().step(1);
  }
  void moveBy(const engine::Vec2& d) {
    player().moveBy(d);
    driver().step(1);
  }
  // Moves the held tool so that its anchor lands on `p` (world).
  void moveToolTo(VQTouchableSprite* tool, const engine::Vec2& p) {
    player().bringTo(tool, p);
    driver().step(1);
  }
  void release() {
    player().release();
    driver().step(1);
  }
  // One complete use of a tool: grab it, carry its anchor to the middle of the target, let go, and
  // wait a second. The wait covers the work and the 0.3 second way home, so the next grab finds
  // the tool resting and touchable again.
  void useOn(int step, engine::Node* target) {
    VQTouchableSprite* held = tool(step);
    pickUp(held);
    moveToolTo(held, engine::test::TestDriver::worldCenter(target));
    release();
    driver().stepSeconds(1.0);
  }
  // The first step needs two uses because its family has two targets, and the second step needs
  // one. Three uses in all leave the locked third tool as the current one.
  void finishFirstTwoSteps() {
    useOn(0, scene_->famA.at(0));
    useOn(0, scene_->famA.at(1));
    useOn(1, scene_->famB.at(0));
  }

  FrameTestScene* scene_ = nullptr;
  std::vector<VQTouchableSprite*> tools_;
};

TEST_F(Treatment_Frame, FirstToolIsActiveAndPickUpShowsTipArrowsAndHandPicture) {
  FrameTestScene* s = start();
  ASSERT_NE(s, nullptr);
  VQTouchableSprite* t0 = tool(0);
  VQTouchableSprite* t1 = tool(1);
  // Full white marks the active tool and the dark grey (50, 50, 50) one that is not in use. Later
  // tests read these same colours to see which tool has its turn.
  EXPECT_EQ(t0->getColor(), engine::Color3B(255, 255, 255));
  EXPECT_EQ(t1->getColor(), engine::Color3B(50, 50, 50));
  // It pulses between 0.7 and 1.0.
  float lo = 2, hi = 0;
  for (int i = 0; i < 50; ++i) {
    driver().step(1);
    lo = std::min(lo, t0->getScale());
    hi = std::max(hi, t0->getScale());
  }
  // The lowest and highest scales come from whole frames, which need not fall exactly on the ends
  // of the pulse, hence the tolerance of 0.03 on either side.
  EXPECT_NEAR(lo, 0.7f, 0.03f);
  EXPECT_NEAR(hi, 1.0f, 0.03f);
  EXPECT_FLOAT_EQ(t1->getScale(), 1.0f);

  // A grey tool cannot be picked up.
  const engine::Vec2 home1 = t1->getPosition();
  pickUp(t1);
  moveBy(engine::Vec2(0, 200));
  release();
  // Checked one frame after the release. A tool that had followed the finger for 200 points would
  // still be on its way home, so being exactly at home shows that it never moved.
  EXPECT_TRUE(near(t1->getPosition(), home1));
  EXPECT_EQ(s->getIconPicture(), nullptr);

  pickUp(t0);
  moveBy(engine::Vec2(0, 100));
  ASSERT_NE(s->getIconPicture(), nullptr);
  EXPECT_EQ(engine::test::TestDriver::pictureOf(s->getIconPicture()), "tst_ts_31.png");
  EXPECT_EQ(engine::test::TestDriver::pictureOf(t0), "frame_test_hand_1.png");
  // One arrow for each target still waiting: two for the first family here, and a single one in
  // the page test, where the last family has one target.
  EXPECT_EQ(driver().findAllByPicture("ui_jt.png").size(), 2u);
  driver().step(30);
  // The tip grew in at the top right under the ad strip; the pulse is over for good.
  const engine::Sprite* tip = s->getIconPicture();
  EXPECT_FLOAT_EQ(tip->getScale(), 1.0f);
  EXPECT_EQ(tip->getOpacity(), 255);
  const float adH = s->getAdStrip()->getContentSize().height;
  EXPECT_TRUE(near(tip->getPosition(), engine::Vec2(kSizeDevice.width - 60, kSizeDevice.height - adH - 60)));
  EXPECT_FLOAT_EQ(t0->getScale(), 1.0f);
}

// The engine scene: background at 0, the scene layer (empty) at 1, the sub-layers at their z; the
// gift button's menu; the hidden done button with its arrow bobbing 15 points below it.
TEST_F(Treatment_Frame, AssemblyLayersGiftAndDoneButton) {
  FrameTestScene* s = start();
  ASSERT_NE(s, nullptr);
  engine::Node* scene = s->getParent();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(s->getLocalZOrder(), 1);
  // The sub-layers hang on the engine scene beside this layer and not beneath it. That is why
  // their z values are compared with the background's 0 and this layer's 1.
  EXPECT_TRUE(s->getChildren().empty());
  const struct {
    TreatmentScene::SubLayer layer;
    int z;
  } kLayers[] = {{TreatmentScene::kBodyLayer, 2},    {TreatmentScene::kDeskLayer, 3},
                 {TreatmentScene::kButtonLayer, 4},  {TreatmentScene::kTopLayer, 5},
                 {TreatmentScene::kMenuLayer, 8},    {TreatmentScene::kSpareLayer, 9},
                 {TreatmentScene::kBalloonLayer, 10}};
  // The trace adds the z value to a failure message, which tells the rows of the table apart.
  for (const auto& row : kLayers) {
    SCOPED_TRACE(row.z);
    ASSERT_NE(s->getSubLayer(row.layer), nullptr);
    EXPECT_EQ(s->getSubLayer(row.layer)->getParent(), scene);
    EXPECT_EQ(s->getSubLayer(row.layer)->getLocalZOrder(), row.z);
  }
  EXPECT_EQ(s->getAdStrip()->getParent(), s->getSubLayer(TreatmentScene::kTopLayer));

  // The gift button's menu at (item w / 2, 0.6 win height), in the button layer.
  engine::Node* gift = driver().findByPicture("common/ui_gift.png");
  while (gift != nullptr && dynamic_cast<engine::MenuItemImage*>(gift) == nullptr) gift = gift->getParent();
  // The climb above ends at the menu item or at null, because the picture may belong to a sprite
  // inside the item. Null here means that the picture is not shown, or that no MenuItemImage
  // contains it.
  ASSERT_NE(gift, nullptr);
  engine::Node* giftMenu = gift->getParent();
  ASSERT_NE(giftMenu, nullptr);
  EXPECT_EQ(giftMenu->getParent(), s->getSubLayer(TreatmentScene::kButtonLayer));
  EXPECT_TRUE(near(giftMenu->getPosition(),
                   engine::Vec2(gift->getContentSize().width * 0.5f,
                                engine::Director::getInstance()->getWinSize().height * 0.6f)));

  // The done button: top right under the ad strip, hidden; its arrow shows and bobs 15 s.
  engine::MenuItemImage* done = s->getDoneButton();
  ASSERT_NE(done, nullptr);
  EXPECT_FALSE(done->isVisible());
  // The x offset of half the width puts a centred button flush with the right edge. The y offset
  // is 0.7 of the height, of which 0.5 is the button's upper half, so a gap of 0.2 of its height
  // remains below the strip.
  const engine::Size d = done->getContentSize();
  const float adH = s->getAdStrip()->getContentSize().height;
  EXPECT_TRUE(near(done->getPosition(), engine::Vec2(kSizeDevice.width - d.width * 0.5f,
                                                     kSizeDevice.height - adH - d.height * 0.7f)));
  EXPECT_EQ(done->getParent()->getParent(), s->getSubLayer(TreatmentScene::kMenuLayer));
  engine::Sprite* arrow = s->getDoneArrow();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(engine::test::TestDriver::pictureOf(arrow), "jiantou 2.png");
  EXPECT_EQ(arrow->getParent(), done);
  EXPECT_EQ(arrow->getLocalZOrder(), 5);
  EXPECT_TRUE(arrow->isVisible());
  EXPECT_FLOAT_EQ(arrow->getAnchorPoint().y, 1.0f);
  // The limits start far outside the range, so the first frame replaces both. The arrow should go
  // between 0 and 15 scaled points below that, and the check of x in each frame shows that it does
  // not drift sideways.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 60; ++i) {
    driver().step(1);
    EXPECT_FLOAT_EQ(arrow->getPositionX(), d.width * 0.5f);
    lo = std::min(lo, arrow->getPositionY());
    hi = std::max(hi, arrow->getPositionY());
  }
  EXPECT_NEAR(hi, 0.f, 0.01f);
  EXPECT_NEAR(lo, -15.f * sizeScale, 0.01f);
}

TEST_F(Treatment_Frame, ReleaseAwayGlidesHomeInPointThreeSecondsWithNothingTreated) {
  FrameTestScene* s = start();
  VQTouchableSprite* t0 = tool(0);
  const engine::Vec2 home = t0->getPosition();
  pickUp(t0);
  moveBy(engine::Vec2(0, 150));
  moveBy(engine::Vec2(0, 150));
  ASSERT_FALSE(near(t0->getPosition(), home));
  release();  // this frame delivers the release and starts the glide
  int frames = 1;
  // The limit of 60 frames ends the loop if the tool never gets home. The range check below then
  // fails and the test does not hang.
  while (!near(t0->getPosition(), home) && frames < 60) {
    driver().step(1);
    ++frames;
  }
  // At 60 frames a second, 0.3 seconds is 18 frames. The frame that delivers the release is
  // counted too, so the glide may end on frame 18 or 19.
  EXPECT_GE(frames, 18);
  EXPECT_LE(frames, 19);
  EXPECT_EQ(s->getIconPicture(), nullptr);
  EXPECT_TRUE(driver().findAllByPicture("ui_jt.png").empty());
  EXPECT_EQ(engine::test::TestDriver::pictureOf(t0), "frame_test_tool_1.png");
  // A treated target shows up here as opacity 254, so 255 for each of them means that the drag
  // touched nothing.
  for (engine::Node* a : s->famA) EXPECT_EQ(a->getOpacity(), 255);
  EXPECT_EQ(s->works, 0);
  EXPECT_TRUE(s->isStepPending(0));
  // Still the active tool, without its pulse.
  driver().step(30);
  EXPECT_FLOAT_EQ(t0->getScale(), 1.0f);
  pickUp(t0);
  moveBy(engine::Vec2(0, 80));
  EXPECT_FALSE(near(t0->getPosition(), home));
  release();
}

TEST_F(Treatment_Frame, HitTreatsTheFirstTargetInListOrderAndIgnoresTheRestOfTheDrag) {
  FrameTestScene* s = start();
  VQTouchableSprite* t0 = tool(0);
  engine::Node* a0 = s->famA.at(0);
  engine::Node* a1 = s->famA.at(1);
  // A point inside both boxes (they overlap by 10 points).
  const engine::Vec2 both = (world(a0) + world(a1)) * 0.5f;
  pickUp(t0);
  moveToolTo(t0, both);
  EXPECT_EQ(a0->getOpacity(), 254);
  EXPECT_EQ(a1->getOpacity(), 255);
  EXPECT_EQ(s->works, 1);
  EXPECT_EQ(s->getIconPicture(), nullptr);
  EXPECT_TRUE(driver().findAllByPicture("ui_jt.png").empty());
  // Further moves do not move it by the finger nor treat a1; the release does nothing.
  const engine::Vec2 before = t0->getPosition();
  moveBy(engine::Vec2(300, 300));
  // The finger has moved by (300, 300), about 424 points. The work animation may shift the tool a
  // little within that frame, so the check allows 50 points and does not ask for perfect rest.
  EXPECT_LT((t0->getPosition() - before).length(), 50.f);
  EXPECT_EQ(a1->getOpacity(), 255);
  release();
  EXPECT_EQ(s->getIconPicture(), nullptr);
  driver().stepSeconds(1.0);
  // Home again and touchable, since a1 still waits; the step is not complete.
  EXPECT_TRUE(near(t0->getPosition(), engine::Vec2(0.2f * kSizeDevice.width, 0.1f * kSizeDevice.height)));
  EXPECT_TRUE(s->isStepPending(0));
  // The step completes with this second use, because its family must be treated in full before the
  // next tool becomes active.
  useOn(0, a1);
  EXPECT_EQ(a1->getOpacity(), 254);
  EXPECT_FALSE(s->isStepPending(0));
  EXPECT_EQ(tool(1)->getColor(), engine::Color3B(255, 255, 255));
  EXPECT_EQ(s->works, 2);
}

TEST_F(Treatment_Frame, AStepReportedCompleteTwiceAdvancesOnce) {
  FrameTestScene* s = start();
  VQTouchableSprite* t0 = tool(0);
  // The handler is called directly. Null and a node that is not a tool must leave the step as it
  // is.
  s->afterMovetooTarget(nullptr, nullptr);
  s->afterMovetooTarget(nullptr, s->getBodyNode());
  EXPECT_TRUE(s->isStepPending(0));
  s->afterMovetooTarget(nullptr, t0);
  // The second report for the same tool must change nothing. If it moved the steps on again, step
  // 1 would be over without being played, the last tool would be white, and the done button would
  // show because that tool is locked.
  s->afterMovetooTarget(t0, t0);
  EXPECT_FALSE(s->isStepPending(0));
  EXPECT_TRUE(s->isStepPending(1));
  EXPECT_TRUE(s->isStepPending(2));
  EXPECT_EQ(tool(2)->getColor(), engine::Color3B(50, 50, 50));
  EXPECT_FALSE(s->getDoneButton()->isVisible());
  // The tool of the completed step is off.
  const engine::Vec2 home = t0->getPosition();
  pickUp(t0);
  moveBy(engine::Vec2(0, 120));
  release();
  EXPECT_TRUE(near(t0->getPosition(), home));
}

// Plays the level four times in one test, with the video completed at a different moment each time
// or not at all. The rounds share the store and the Java journal, so each one resets both before
// it builds its scene.
TEST_F(Treatment_Frame, LockedToolByWhenTheVideoCompletes) {
  enum When { kKeyAtEntry, kBeforeItsTurn, kAtItsTurn, kNever };
  for (When when : {kKeyAtEntry, kBeforeItsTurn, kAtItsTurn, kNever}) {
    SCOPED_TRACE(static_cast<int>(when));
    // False has to be written out as well, since a round that unlocks the tool leaves true behind
    // and the next one would start unlocked.
    driver().store()->setBoolForKey(kKey, when == kKeyAtEntry);
    driver().store()->flush();
    driver().java().clearJournal();
    FrameTestScene* s = start();
    ASSERT_NE(s, nullptr);
    VQTouchableSprite* locked = s->getLockedTool();
    ASSERT_EQ(locked, tool(2));
    EXPECT_EQ(s->getVideoBadge()->isVisible(), when != kKeyAtEntry);

    // Returns how many video requests a single tap caused. The journal keeps growing during the
    // round, so the size before the tap is subtracted.
    auto tapsAsk = [&]() {
      const std::size_t before = driver().java().callsTo("loadRewardedVideo").size();
      driver().tap(locked);
      driver().step(1);
      return driver().java().callsTo("loadRewardedVideo").size() - before;
    };
    // Plays the finished video. The state is set first, so that the completion is meant for the
    // tool. The key is still false right after the call and true one frame later, which pins down
    // that the work is put off to the next frame.
    auto completeVideo = [&]() {
      GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
      GameSharedService::getGameInstance()->onVideoCompleted();
      EXPECT_FALSE(driver().store()->getBoolForKey(kKey, false)) << "handled before the next frame";
      driver().step(1);
      EXPECT_TRUE(driver().store()->getBoolForKey(kKey, false));
      EXPECT_FALSE(s->getVideoBadge()->isVisible());
      EXPECT_FALSE(s->getDoneButton()->isVisible());
    };

    EXPECT_EQ(tapsAsk(), when == kKeyAtEntry ? 0u : 1u);
    EXPECT_EQ(tapsAsk(), when == kKeyAtEntry ? 0u : 1u) << "every tap asks again";
    if (when == kBeforeItsTurn) {
      completeVideo();
      EXPECT_EQ(tapsAsk(), 0u);
    }
    EXPECT_FALSE(s->getDoneButton()->isVisible());
    finishFirstTwoSteps();
    ASSERT_FALSE(s->isStepPending(1));
    EXPECT_EQ(locked->getColor(), engine::Color3B(255, 255, 255));
    // The done button is the way out for a player whose turn reaches a tool that is still locked.
    // A tool unlocked earlier is simply used, so no button appears for it.
    const bool unlocked = when == kKeyAtEntry || when == kBeforeItsTurn;
    EXPECT_EQ(s->getDoneButton()->isVisible(), !unlocked);
    if (when == kAtItsTurn) {
      completeVideo();
      EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kKey, false));
    }
    if (when == kNever) {
      // Cannot be dragged; the done button ends the level at once, without balloons.
      const engine::Vec2 home = locked->getPosition();
      pickUp(locked);
      moveBy(engine::Vec2(0, 120));
      release();
      EXPECT_TRUE(near(locked->getPosition(), home));
      // The client index is changed after the scene was built. The pass must still be recorded for
      // client 1, as the check on getIsPassLevelFourth(1) shows.
      GameSharedService::getGameInstance()->setPeopleIndex(2);  // the scene keeps its own client
      driver().tap(s->getDoneButton());
      driver().step(3);
      EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
      EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
      EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 4);
      EXPECT_TRUE(GameSharedService::getGameInstance()->getIsPassLevelFourth(1));
      EXPECT_FALSE(driver().reloadStore()->getBoolForKey(kKey, false));
      // The shared service outlives this test, so the index goes back to 1 for whatever runs next.
      GameSharedService::getGameInstance()->setPeopleIndex(1);
      continue;
    }
    // Unlocked: the locked tool is used like any other and ends the level through balloons.
    useOn(2, s->famC.at(0));
    EXPECT_FALSE(s->isStepPending(2));
    EXPECT_NE(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
  }
}

TEST_F(Treatment_Frame, GiftButtonRoundTripResumesTheStepAndRunsEntryAgain) {
  // The gift button opens another scene, so the routes are installed before it is tapped.
  GameApplication::installRoutes();
  FrameTestScene* s = start();
  VQTouchableSprite* t0 = tool(0);
  const engine::Vec2 home = t0->getPosition();
  pickUp(t0);
  moveToolTo(t0, engine::test::TestDriver::worldCenter(s->famA.at(0)));
  ASSERT_EQ(s->works, 1);
  // Ten frames are about 0.17 seconds, short enough for the work to be unfinished when the other
  // scene covers this one. The check for "still running" further down guards that assumption.
  driver().step(10);  // mid-way through its work
  release();

  const std::size_t inmobi = driver().java().callsTo("showInmobi").size();
  engine::Node* gift = driver().findByPicture("common/ui_gift.png");
  ASSERT_NE(gift, nullptr);
  driver().tap(gift);
  driver().step(3);
  ASSERT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  ASSERT_FALSE(near(t0->getPosition(), home)) << "the work must still be running";
  const engine::Vec2 atPush = t0->getPosition();
  // Two seconds are more than the work and the way home need. If the treatment kept running under
  // the other scene, the tool would be home by now.
  driver().stepSeconds(2.0);
  EXPECT_TRUE(near(t0->getPosition(), atPush)) << "nothing of the treatment runs while covered";
  engine::Director::getInstance()->popScene();
  driver().step(2);
  EXPECT_EQ(driver().findByClass<FrameTestScene>(), s);
  EXPECT_GT(driver().java().callsTo("showInmobi").size(), inmobi);
  // The observer is back: a completed video is handled.
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL");
  // No frame is stepped after the notice is posted, so the handler must have stored the key within
  // the call itself.
  EXPECT_TRUE(driver().store()->getBoolForKey(kKey, false));
  EXPECT_FALSE(s->getVideoBadge()->isVisible());
  // The work ends and the tool comes home, touchable for a1.
  driver().stepSeconds(1.0);
  EXPECT_TRUE(near(t0->getPosition(), home));
  pickUp(t0);
  moveBy(engine::Vec2(13, 170));
  // The offset has a different value on each axis, so the exact match shows that the tool follows
  // the finger one to one both ways.
  EXPECT_TRUE(near(t0->getPosition(), home + engine::Vec2(13, 170)));
  release();
}

TEST_F(Treatment_Frame, EndThroughBalloonsKeepsTheBodyInPlaceAndLeavesNothingBehind) {
  using engine::counters;
  // The baseline is taken on an empty scene after three frames, so leftovers from the start are
  // gone. The same empty scene and the same wait come again at the end, which makes the two sets
  // of counts comparable.
  driver().runScene(engine::Scene::create());
  driver().step(3);
  const long nodes = counters().liveNodes;
  const long listeners = counters().liveListeners;
  const long timers = counters().liveTimers;
  // With the key stored the last tool can be used. Otherwise its turn would bring up the done
  // button, and the level would not end through the balloons.
  driver().store()->setBoolForKey(kKey, true);

  FrameTestScene* s = start();
  finishFirstTwoSteps();
  engine::Node* body = s->getBodyNode();
  engine::Node* c0 = s->famC.at(0);
  // Noted before the last use, as a world position, so it can be compared after the body has
  // changed its parent.
  const engine::Vec2 bodyAt = engine::test::TestDriver::worldCenter(c0);
  useOn(2, s->famC.at(0));
  ASSERT_NE(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
  EXPECT_EQ(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  driver().stepSeconds(3.0);
  ASSERT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_EQ(driver().findByClass<FrameTestScene>(), nullptr);
  EXPECT_TRUE(GameSharedService::getGameInstance()->getIsPassLevelFourth(1));
  // The body went over whole and at the same place.
  ASSERT_NE(body->getParent(), nullptr);
  // Two levels up from the target: first the body sprite, then the body node. The raw pointers are
  // still good here because the result scene has taken the body over from the treatment scene,
  // which is gone.
  EXPECT_EQ(c0->getParent()->getParent(), body);
  EXPECT_TRUE(near(engine::test::TestDriver::worldCenter(c0), bodyAt));

  driver().runScene(engine::Scene::create());
  driver().step(3);
  EXPECT_EQ(counters().liveNodes, nodes);
  EXPECT_EQ(counters().liveListeners, listeners);
  EXPECT_EQ(counters().liveTimers, timers);
}

// The sub-layers are held until scene() places them: a layer that is never placed, or whose set-up
// fails part way, lets them go with itself.
TEST_F(Treatment_Frame, LayersNeverPlacedOrAFailedSetUpLeaveNoNodeBehind) {
  driver().runScene(engine::Scene::create());
  driver().step(3);
  const long nodes = engine::counters().liveNodes;
  ASSERT_NE(FrameTestScene::create(), nullptr);  // autoreleased, never placed
  // The frames let the autoreleased layer go, and the sub-layers it still holds go with it.
  driver().step(2);
  EXPECT_EQ(engine::counters().liveNodes, nodes);

  // Both ways of building must return null on a failed set-up. The checks are EXPECT and not
  // ASSERT, so a failure does not leave the test before the switch is cleared again.
  FrameTestScene::failTools = true;
  EXPECT_EQ(FrameTestScene::create(), nullptr);
  EXPECT_EQ(FrameTestScene::scene(), nullptr);
  FrameTestScene::failTools = false;
  driver().step(2);
  EXPECT_EQ(engine::counters().liveNodes, nodes);
}

TEST_F(Treatment_Frame, EndingTwiceInOneFrameOpensOneResultSceneWithTheBody) {
  FrameTestScene* s = start();
  engine::Node* body = s->getBodyNode();
  driver().java().clearJournal();
  // Three ways to end the level are called with no frame between them: the last tool used, the
  // done button, and the balloons finishing. They must share one guard, or each would open a
  // result scene.
  s->onAllToolsHavedUsed();
  s->doneMenuCallback(nullptr);
  s->CheerfulBalloonActionEnd();
  driver().step(3);
  EXPECT_EQ(driver().findAllByClass<ZOL_DisplayScene>().size(), 1u);
  // Looking for scenes would miss one that was built and replaced at once. The journal still
  // records its advertisement call, so exactly one call means exactly one scene was built.
  EXPECT_EQ(driver().java().callsTo("showAD").size(), 1u) << "one result scene built";
  EXPECT_EQ(driver().findByClass<FrameTestScene>(), nullptr);
  // The one result scene shows the body.
  EXPECT_NE(driver().find([body](const engine::Node* n) { return n == body; }), nullptr);
}

TEST_F(Treatment_Frame, HolderToolAndSecondDeskPage) {
  FrameTestScene::paged = true;
  FrameTestScene* s = start();
  FrameTestScene::paged = false;
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->holder, nullptr);
  VQTouchableSprite* t1 = tool(1);
  VQTouchableSprite* t2 = tool(2);
  // While it rests in its holder the tool is hidden by its opacity, and the holder carries the
  // grey, the white and the pulse in its place.
  EXPECT_EQ(t1->getOpacity(), 0);
  EXPECT_EQ(s->holder->getColor(), engine::Color3B(50, 50, 50));
  useOn(0, s->famA.at(0));
  useOn(0, s->famA.at(1));
  // The holder is what turns white and pulses; the tool in it is touchable.
  EXPECT_EQ(s->holder->getColor(), engine::Color3B(255, 255, 255));
  EXPECT_EQ(t1->getColor(), engine::Color3B(50, 50, 50));
  driver().step(20);
  EXPECT_LT(s->holder->getScale(), 0.99f);
  pickUp(t1);
  moveBy(engine::Vec2(0, 150));
  EXPECT_EQ(t1->getOpacity(), 255);
  EXPECT_FLOAT_EQ(s->holder->getScale(), 1.0f);
  EXPECT_EQ(engine::test::TestDriver::pictureOf(s->holder), "frame_test_holder_empty.png");
  release();
  driver().stepSeconds(0.5);
  EXPECT_EQ(t1->getOpacity(), 0);
  EXPECT_EQ(engine::test::TestDriver::pictureOf(s->holder), "frame_test_holder.png");
  EXPECT_TRUE(s->isStepPending(1));

  // The last use of page 1 slides it out and page 2 in.
  const float w = kSizeDevice.width;
  const engine::Vec2 t0At = tool(0)->getPosition();
  const engine::Vec2 holderAt = s->holder->getPosition();
  // Before the page changes, the third tool must be invisible or beyond the right edge. Either is
  // accepted.
  EXPECT_FALSE(t2->isVisible() && t2->getPositionX() < w);
  useOn(1, s->famB.at(0));
  // Page 1 shifts left by one full width, so the first tool goes from 0.2 to -0.8 widths. The
  // third tool goes from 1.5 to its desk position at 0.8, which is not the same shift.
  EXPECT_TRUE(near(tool(0)->getPosition(), t0At - engine::Vec2(w, 0)));
  EXPECT_TRUE(near(s->holder->getPosition(), holderAt - engine::Vec2(w, 0)));
  EXPECT_TRUE(near(t2->getPosition(), engine::Vec2(0.8f * w, 0.1f * kSizeDevice.height)));
  // Its arrival makes it the active tool (locked: the done button) and shows its prompt.
  EXPECT_EQ(t2->getColor(), engine::Color3B(255, 255, 255));
  EXPECT_TRUE(s->getDoneButton()->isVisible());
  EXPECT_EQ(driver().findAllByPicture("ui_jt.png").size(), 1u);
}

TEST_F(Treatment_Frame, ShowerSoundsEveryFiveSecondsWhileHeldWithItsWater) {
  // Our own particle files, next to the test catalogue.
  for (const char* plist : {"water.plist", "jilu_ok.plist"}) {
    // Copied before start(), because the particle burst on the active tool appears as soon as the
    // scene is up.
    std::ifstream in(std::string(SPA_ASSETS_DIR) + "/" + plist, std::ios::binary);
    std::ofstream out(driver().assetRoot() + "/" + plist, std::ios::binary);
    out << in.rdbuf();
  }
  FrameTestScene::shower = true;
  FrameTestScene* s = start();
  FrameTestScene::shower = false;
  ASSERT_NE(s, nullptr);
  // The burst of the active tool.
  EXPECT_NE(driver().findByClass<engine::ParticleSystem>(), nullptr);
  useOn(0, s->famA.at(0));
  useOn(0, s->famA.at(1));
  VQTouchableSprite* t1 = tool(1);
  // The driver's list of sounds keeps growing, so the checks compare totals: one at the pick-up,
  // two after 5.1 seconds of holding, and still two long after the release.
  auto showers = [&]() {
    const auto played = driver().effectsPlayed();
    return std::count(played.begin(), played.end(), std::string("shower.mp3"));
  };
  pickUp(t1);
  moveBy(engine::Vec2(0, 100));
  EXPECT_EQ(showers(), 1);
  bool water = false;
  for (engine::Node* c : t1->getChildren())
    water = water || dynamic_cast<engine::ParticleSystem*>(c) != nullptr;
  EXPECT_TRUE(water);
  driver().stepSeconds(5.1);
  EXPECT_EQ(showers(), 2);
  EXPECT_NE(s->getShowerEffectId(), 0u);
  release();
  EXPECT_TRUE(t1->getChildren().empty()) << "the water goes at the release";
  // Eleven seconds would hold two more five-second beats, so an unchanged count shows that the
  // timer stopped at the release.
  driver().stepSeconds(11);
  EXPECT_EQ(showers(), 2);
}

}  // namespace
