// The arm treatment played by a scripted player: every tool dragged from its desk place onto the
// problems the node tree shows, from the soap to the perfume and the result scene; plus the
// release without a hit and the locked mask brush ended through the done button; and the arm
// player's own play from the level intro to the result scene, and its failure naming a stalled step.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/base/Counters.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_DisplayScene.h"
#include "game/support/ArmPlayer.h"
#include "game/support/LevelIntroEntry.h"
#include "game/support/SceneTest.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/arm/ZOL_ArmSpaScene.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using A = ZOL_ArmSpaScene;

constexpr float kW = 640;
constexpr float kH = 960;
const engine::Color3B kGrey(50, 50, 50);

class Treatment_Arm : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    arms_ = std::make_unique<ArmPlayer>(driver());
  }
  void TearDown() override {
    arms_.reset();
    SceneTest::TearDown();
  }
  ArmPlayer& arms() { return *arms_; }
  // The arm player's finger: the tests' own moves and the player's share one touch.
  ScenePlayer& player() { return arms_->finger(); }

  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.seed = 20261225;  // the problem draws repeat
    o.draw = false;
    return o;
  }

  A* start(int client, bool unlocked = false) {
    GameSharedService::getGameInstance()->setPeopleIndex(client);
    if (unlocked) driver().store()->setBoolForKey(A::kUnlockKey, true);
    driver().runScene(A::scene());
    arm_ = arms().attach();
    return arm_;
  }

  VQTouchableSprite* tool(int step) { return arms().tool(step); }

  long count(const std::vector<std::string>& list, const std::string& what) {
    return std::count(list.begin(), list.end(), what);
  }
  long effects(const std::string& file) { return count(driver().effectsPlayed(), file); }
  size_t arrows() { return driver().findAllByPicture("ui_jt.png").size(); }

  // The player's slices, under the names the steps below use.
  void drag(int step, const std::vector<Vec2>& points, bool release) { arms().drag(step, points, release); }
  void bringHitPointTo(int step, const Vec2& p) { arms().bringHitPointTo(step, p); }
  int framesUntil(const std::function<bool()>& done, int limit = 400) {
    return arms().framesUntil(done, limit);
  }
  bool atDesk(int step) { return arms().atDesk(step); }
  // The active tool: white, pulsing with a burst (on its holder when it rests in one).
  void expectActive(int step, engine::Sprite* pulsing = nullptr) {
    SCOPED_TRACE("active tool " + std::to_string(step));
    ScenePlayer::expectActive(pulsing != nullptr ? pulsing : tool(step));
  }
  void expectTip(const char* picture) {
    ASSERT_NE(arm_->getIconPicture(), nullptr);
    EXPECT_EQ(TestDriver::pictureOf(arm_->getIconPicture()), picture);
  }
  static Vec2 world(Node* n) { return TestDriver::worldPosition(n); }

  // --- The steps, each from the active tool to the next one ---

  void playSoap() {
    SCOPED_TRACE("soap");
    expectActive(A::kSoap, arm_->getSoapDish());
    EXPECT_EQ(tool(A::kSoap)->getOpacity(), 0);
    EXPECT_EQ(tool(A::kShower)->getColor(), kGrey);
    for (int i = 0; i < 2; ++i) {
      Node* wisp = driver().findByTag(A::kWispTag + i);
      ASSERT_NE(wisp, nullptr);
      drag(A::kSoap, {}, false);
      expectTip("tst_ts_47.png");
      EXPECT_EQ(arrows(), static_cast<size_t>(2 - i));
      EXPECT_EQ(TestDriver::pictureOf(arm_->getSoapDish()), "arm_xzt_fz_2.png");
      EXPECT_EQ(tool(A::kSoap)->getOpacity(), 255);
      bringHitPointTo(A::kSoap, world(wisp));
      EXPECT_EQ(wisp->getOpacity(), A::kHit);
      EXPECT_EQ(arrows(), 0u);
      EXPECT_EQ(arm_->getIconPicture(), nullptr);
      const size_t foamBefore = arm_->getFoamList().size();
      player().release();
      // 0.1 s to the wisp, four 0.3 s scrubs, then foam and the 0.5 s glide home.
      EXPECT_NEAR(framesUntil([&] { return arm_->getFoamList().size() > foamBefore; }), 78, 1);
      const size_t foam = arm_->getFoamList().size() - foamBefore;
      EXPECT_GE(foam, 5u);
      EXPECT_LE(foam, 7u);
      EXPECT_NEAR(framesUntil([&] { return tool(A::kSoap)->getOpacity() == 0; }), 30, 1);
      EXPECT_EQ(TestDriver::pictureOf(arm_->getSoapDish()), "arm_xzt_fz.png");
    }
    // The shower glides in from off-screen right in 0.3 s, then it is the active tool.
    EXPECT_NEAR(framesUntil([&] { return atDesk(A::kShower); }), 18, 1);
    EXPECT_FALSE(arm_->isStepPending(A::kSoap));
    expectActive(A::kShower);
  }

  std::vector<Vec2> foamPoints(size_t from, size_t to) {
    std::vector<Vec2> out;
    for (size_t i = from; i < to && i < arm_->getFoamList().size(); ++i)
      out.push_back(world(arm_->getFoamList().at(i)));
    return out;
  }

  void playShower() {
    SCOPED_TRACE("shower");
    const long showers = effects("shower.mp3");
    const size_t foam = arm_->getFoamList().size();
    // First use: released away from the foam; it goes home and drops appear.
    drag(A::kShower, {Vec2(kW * 0.5f, 250)}, false);
    player().moveBy(Vec2(0, 600));  // up the screen: held at y 442
    EXPECT_FLOAT_EQ(tool(A::kShower)->getPositionY(), 442 * sizeScale);
    player().moveBy(Vec2(0, -200));  // down is free (the finger's delta)
    EXPECT_FLOAT_EQ(tool(A::kShower)->getPositionY(), 242 * sizeScale);
    expectTip("tst_ts_48.png");
    EXPECT_EQ(arrows(), 0u);
    EXPECT_EQ(effects("shower.mp3"), showers + 1);
    EXPECT_TRUE(ScenePlayer::hasBurst(tool(A::kShower)));  // the water
    player().release();
    EXPECT_FALSE(ScenePlayer::hasBurst(tool(A::kShower)));
    EXPECT_EQ(arm_->getFoamList().size(), foam);
    EXPECT_NEAR(framesUntil([&] { return atDesk(A::kShower); }), 18, 1);
    for (int i = 0; i < 3; ++i) {
      auto* drop = dynamic_cast<ZOL_Element*>(driver().findByTag(A::kDropTagBase + i));
      ASSERT_NE(drop, nullptr);
      EXPECT_TRUE(drop->getShow());
    }
    EXPECT_EQ(tool(A::kTowel)->getColor(), kGrey);
    // The next pick-up fades those drops; rinsing every bubble and releasing ends the step.
    driver().stepSeconds(0.9);
    drag(A::kShower, foamPoints(0, foam), false);
    EXPECT_EQ(effects("shower.mp3"), showers + 2);
    for (int i = 0; i < 3; ++i) {
      auto* drop = dynamic_cast<ZOL_Element*>(driver().findByTag(A::kDropTagBase + i));
      ASSERT_NE(drop, nullptr);
      EXPECT_FALSE(drop->getShow());
    }
    EXPECT_TRUE(arm_->getFoamList().empty());
    EXPECT_TRUE(arm_->isStepPending(A::kShower));  // decided at the release
    player().release();
    EXPECT_FALSE(arm_->isStepPending(A::kShower));
    expectActive(A::kTowel);
    EXPECT_NEAR(framesUntil([&] { return tool(A::kShower)->getPosition().x >= 1.2f * kW - 0.01f; }), 18, 1);
    EXPECT_GT(TestDriver::worldCenter(tool(A::kShower)).x, kW);  // off-screen right
  }

  // Wipes the drops from `first` on (the earlier ones are gone already).
  void playTowel(int first = 0) {
    SCOPED_TRACE("towel");
    driver().stepSeconds(0.9);  // the drops have faded in
    std::vector<Vec2> drops;
    for (int i = 0; i < 3; ++i) drops.push_back(world(driver().findByTag(A::kDropTagBase + i)));
    drag(A::kTowel, {}, false);
    expectTip("tst_ts_49.png");
    EXPECT_EQ(TestDriver::pictureOf(tool(A::kTowel)), "foot_tool_mj.png");
    EXPECT_EQ(arrows(), static_cast<size_t>(3 - first));
    for (int i = first; i < 3; ++i) {
      bringHitPointTo(A::kTowel, drops[static_cast<size_t>(i)]);
      EXPECT_EQ(arrows(), static_cast<size_t>(2 - i));  // re-placed over the drops left
    }
    player().release();
    EXPECT_TRUE(arm_->isStepPending(A::kTowel));
    EXPECT_NEAR(framesUntil([&] { return !arm_->isStepPending(A::kTowel); }), 18, 1);
    EXPECT_EQ(TestDriver::pictureOf(tool(A::kTowel)), "arm_xzt_mj.png");
    expectActive(A::kRazor);
  }

  // Drags `step`'s tool onto each target in turn, asserting the mark and the work's duration.
  void playOneByOne(int step, const std::vector<Node*>& targets, const char* tip, const char* hand,
                    const char* desk, int workFrames, uint8_t mark = A::kHit) {
    for (size_t i = 0; i < targets.size(); ++i) {
      SCOPED_TRACE("target " + std::to_string(i));
      drag(step, {}, false);
      expectTip(tip);
      if (hand != nullptr) {
        EXPECT_EQ(TestDriver::pictureOf(tool(step)), hand);
      }
      EXPECT_EQ(arrows(), targets.size() - i);
      bringHitPointTo(step, world(targets[i]));
      EXPECT_EQ(targets[i]->getOpacity(), mark);
      EXPECT_EQ(arrows(), 0u);
      player().release();
      if (desk != nullptr) {
        EXPECT_NEAR(framesUntil([&] { return TestDriver::pictureOf(tool(step)) == desk; }), workFrames, 1);
      } else {
        EXPECT_NEAR(framesUntil([&] { return atDesk(step); }), workFrames, 1);
      }
      EXPECT_TRUE(atDesk(step));
    }
    EXPECT_FALSE(arm_->isStepPending(step));
  }

  std::vector<Node*> listed(const engine::RefVector<Node>& list) { return {list.begin(), list.end()}; }

  void playRazor() {
    SCOPED_TRACE("razor");
    // Released without a hit: its desk picture back, home in 0.3 s, usable at once.
    drag(A::kRazor, {Vec2(kW * 0.5f, kH * 0.9f)}, true);
    EXPECT_EQ(TestDriver::pictureOf(tool(A::kRazor)), "arm_xzt_gmd.png");
    EXPECT_NEAR(framesUntil([&] { return atDesk(A::kRazor); }), 18, 1);
    for (Node* t : arm_->getHairList()) EXPECT_EQ(t->getOpacity(), 255);
    std::vector<Node*> tufts = {driver().findByPicture("arm_problem_hm_1.png"),
                                driver().findByPicture("arm_problem_hm_2.png")};
    playOneByOne(A::kRazor, tufts, "tst_ts_50.png", "arm_tool_gmd.png", "arm_xzt_gmd.png", 42);
    EXPECT_EQ(tool(A::kRazor)->getRotation(), 0);
    expectActive(A::kPimple);
  }

  void playPimples() {
    SCOPED_TRACE("pimples");
    std::vector<Node*> pimples = driver().findAllByPicture("arm_problem_d.png");
    ASSERT_EQ(pimples.size(), 3u);
    EXPECT_EQ(pimples, listed(arm_->getPimpleList()));
    playOneByOne(A::kPimple, pimples, "tst_ts_51.png", "arm_tool_qdz.png", "arm_xzt_qd.png", 54);
    // The second page slides in over 0.3 s.
    const float dishX = arm_->getSoapDish()->getPositionX();
    EXPECT_NEAR(framesUntil([&] { return atDesk(A::kDeadSkin); }), 18, 1);
    EXPECT_NEAR(arm_->getSoapDish()->getPositionX(), dishX - kW, 0.01f);
    EXPECT_NEAR(tool(A::kTowel)->getPositionX(), 0.4f * kW - kW, 0.01f);
    EXPECT_NEAR(arm_->getMaskBowl()->getPositionX(), 0.53f * kW, 0.01f);
    EXPECT_TRUE(atDesk(A::kBrush));
    EXPECT_TRUE(atDesk(A::kPerfume));
    EXPECT_GT(world(tool(A::kShower2)).x, kW);  // waits off-screen right
    expectActive(A::kDeadSkin);
    EXPECT_EQ(arrows(), 0u);  // none until it is picked up
  }

  void playDeadSkin() {
    SCOPED_TRACE("dead skin");
    std::vector<Node*> patches = {driver().findByPicture("arm_problem_sp_1.png"),
                                  driver().findByPicture("arm_problem_sp_2.png")};
    playOneByOne(A::kDeadSkin, patches, "tst_ts_52.png", "arm_tool_wgc.png", "arm_xzt_wgc.png", 102);
  }

  void playBrush(bool pulsing = true) {  // a pick-up before ends the bowl's pulse
    SCOPED_TRACE("mask brush");
    if (pulsing) expectActive(A::kBrush, arm_->getMaskBowl());
    EXPECT_FALSE(arm_->getDoneButton()->isVisible());
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(i);
      engine::Sprite* piece = arm_->getMaskPiece(i);
      ASSERT_EQ(TestDriver::pictureOf(piece), i == 1 ? "arm_tool_mm_1.png" : "arm_tool_mm_2.png");
      EXPECT_EQ(piece->getOpacity(), 0);
      drag(A::kBrush, {}, false);
      expectTip("tst_ts_53.png");
      EXPECT_LT(world(arm_->getIconPicture()).x, kW * 0.5f);  // bottom left
      EXPECT_LT(world(arm_->getIconPicture()).y, kH * 0.5f);
      EXPECT_EQ(TestDriver::pictureOf(arm_->getMaskBowl()), "arm_xzt_mm.png");
      EXPECT_EQ(tool(A::kBrush)->getOpacity(), 255);
      EXPECT_EQ(arm_->getBrushPaste()->getOpacity(), 255);
      EXPECT_EQ(arrows(), static_cast<size_t>(3 - i));
      bringHitPointTo(A::kBrush, world(piece));
      EXPECT_EQ(piece->getOpacity(), 1);
      player().release();
      // Three strokes (0.2 + 0.2 + 0.2 + 0.05 + 0.2 s) and the 0.3 s glide home.
      EXPECT_NEAR(framesUntil([&] { return tool(A::kBrush)->getOpacity() == 0; }), 69, 1);
      EXPECT_EQ(piece->getOpacity(), 255);  // full 1.1 s after the hit
      EXPECT_EQ(TestDriver::pictureOf(arm_->getMaskBowl()), "arm_xzt_mm_1.png");
      EXPECT_EQ(tool(A::kBrush)->getRotation(), -135);
    }
    EXPECT_NEAR(framesUntil([&] { return atDesk(A::kShower2); }), 18, 1);
    EXPECT_FALSE(arm_->isStepPending(A::kBrush));
    expectActive(A::kShower2);
  }

  void playShower2() {
    SCOPED_TRACE("second shower");
    const long showers = effects("shower.mp3");
    drag(A::kShower2, {}, false);
    expectTip("tst_ts_54.png");
    EXPECT_EQ(arrows(), 2u);
    EXPECT_EQ(effects("shower.mp3"), showers + 1);
    bringHitPointTo(A::kShower2, ArmPlayer::reachable(arm_->getMaskPiece(1)));
    EXPECT_EQ(arm_->getMaskPiece(1)->getOpacity(), A::kHit);
    player().release();
    EXPECT_NEAR(framesUntil([&] { return atDesk(A::kShower2); }), 18, 1);
    EXPECT_TRUE(arm_->isStepPending(A::kShower2));
    drag(A::kShower2, {ArmPlayer::reachable(arm_->getMaskPiece(2))}, false);
    EXPECT_EQ(arm_->getMaskPiece(2)->getOpacity(), A::kHit);
    player().release();
    EXPECT_FALSE(arm_->isStepPending(A::kShower2));
    EXPECT_NEAR(framesUntil([&] { return tool(A::kShower2)->getPositionX() >= 1.2f * kW - 0.01f; }), 18, 1);
    expectActive(A::kPerfume);
  }

  void playPerfume() {
    SCOPED_TRACE("perfume");
    const long sprays = effects("penwu.mp3");
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      driver().stepSeconds(2);  // the activation burst or the last spray has gone
      Node* wisp = driver().findByTag(A::kWispTag + i);
      drag(A::kPerfume, {}, false);
      expectTip("tst_ts_55.png");
      EXPECT_EQ(TestDriver::pictureOf(tool(A::kPerfume)), "arm_tool_xs.png");
      EXPECT_EQ(arrows(), static_cast<size_t>(2 - i));
      bringHitPointTo(A::kPerfume, world(wisp));
      EXPECT_EQ(wisp->getOpacity(), A::kHitAgain);
      EXPECT_TRUE(arm_->isToolBusy());
      player().release();
      EXPECT_NEAR(framesUntil([&] { return ScenePlayer::hasBurst(tool(A::kPerfume)); }), 30, 1);
      EXPECT_EQ(effects("penwu.mp3"), sprays + i + 1);
      // Mirrored and left of the first wisp; plain and right of the second.
      EXPECT_EQ(tool(A::kPerfume)->getScaleX(), i == 0 ? -1.f : 1.f);
      EXPECT_NEAR(world(tool(A::kPerfume)).x, world(wisp).x + (i == 0 ? -15 : 15), 0.5f);
      EXPECT_EQ(arm_->getWispList().size(), static_cast<size_t>(1 - i));
      if (i == 0) {
        EXPECT_NEAR(framesUntil([&] { return TestDriver::pictureOf(tool(A::kPerfume)) == "arm_xzt_xs.png"; }),
                    42, 1);
        EXPECT_EQ(tool(A::kPerfume)->getScaleX(), 1.f);
      }
    }
  }

  A* arm_ = nullptr;

 private:
  std::unique_ptr<ArmPlayer> arms_;
};

TEST_F(Treatment_Arm, ScriptedPlayerFromSoapToResultScene) {
  driver().runScene(engine::Scene::create());
  driver().step(3);
  const engine::Counters before = engine::counters();
  A* arm = start(2);
  ASSERT_NE(arm, nullptr);
  EXPECT_NE(driver().findByPicture("ui_bg_6.jpg"), nullptr);
  EXPECT_NE(driver().findByPicture("arm_body_rw_2.png"), nullptr);
  EXPECT_NE(driver().findByPicture("arm_body_rw_6.png"), nullptr);
  ASSERT_NE(arm->getVideoBadge(), nullptr);
  EXPECT_TRUE(arm->getVideoBadge()->isVisible());

  playSoap();
  playShower();
  playTowel();
  playRazor();
  playPimples();
  // The bowl on the second page asks for a video while the key is false; the video unlocks it.
  const int asked = driver().java().callCount("loadRewardedVideo");
  driver().tap(arm->getMaskBowl());
  EXPECT_EQ(driver().java().callCount("loadRewardedVideo"), asked + 1);
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL");
  driver().step();
  EXPECT_FALSE(arm->getVideoBadge()->isVisible());
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey(A::kUnlockKey));
  playDeadSkin();
  playBrush();
  playShower2();

  Node* body = driver().findByPicture("arm_body_rw_2.png");
  const Vec2 bodyAt = world(body);
  EXPECT_EQ(effects("cheer.mp3"), 0);
  playPerfume();
  EXPECT_NEAR(framesUntil([&] { return driver().findByClass<UI_CheerfulBalloon>() != nullptr; }), 42, 1);
  EXPECT_FALSE(arm->isStepPending(A::kPerfume));
  EXPECT_EQ(effects("cheer.mp3"), 1);
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 6);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_6_PASSED_2"));
  EXPECT_FALSE(driver().store()->getBoolForKey("LEVEL_6_PASSED_1"));

  ASSERT_GT(framesUntil([&] { return driver().findByClass<ZOL_DisplayScene>() != nullptr; }, 600), 0);
  driver().step();
  EXPECT_EQ(driver().findByClass<A>(), nullptr);
  auto* result = driver().findByClass<ZOL_DisplayScene>();
  Node* shown = driver().findByPicture("arm_body_rw_2.png");
  ASSERT_NE(shown, nullptr);
  EXPECT_NEAR(world(shown).x, bodyAt.x, 0.01f);
  EXPECT_NEAR(world(shown).y, bodyAt.y, 0.01f);
  Node* bodyNode = shown->getParent();
  ASSERT_NE(bodyNode, nullptr);
  EXPECT_EQ(bodyNode->getParent(), result->getDisplayNode());
  std::function<size_t(Node*)> running = [&](Node* n) {
    size_t k = n->getNumberOfRunningActions();
    for (Node* c : n->getChildren()) k += running(c);
    return k;
  };
  EXPECT_EQ(running(bodyNode), 0u);

  // Leaving the result scene leaves nothing of the level behind.
  driver().runScene(engine::Scene::create());
  driver().step(3);
  EXPECT_EQ(engine::counters().liveNodes, before.liveNodes);
  EXPECT_EQ(engine::counters().liveListeners, before.liveListeners);
  EXPECT_EQ(engine::counters().liveTimers, before.liveTimers);
}

TEST_F(Treatment_Arm, ReleaseWithoutAHitGlidesHomeAndTreatsNothing) {
  A* arm = start(1);
  ASSERT_NE(arm, nullptr);
  const Vec2 home = tool(A::kSoap)->getPosition();
  drag(A::kSoap, {Vec2(kW * 0.5f, kH * 0.9f)}, true);
  EXPECT_EQ(arrows(), 0u);
  EXPECT_EQ(arm->getIconPicture(), nullptr);
  EXPECT_NEAR(framesUntil([&] { return atDesk(A::kSoap); }), 18, 1);
  EXPECT_EQ(tool(A::kSoap)->getPosition(), home);
  EXPECT_EQ(tool(A::kSoap)->getOpacity(), 0);
  for (Node* wisp : arm->getWispList()) EXPECT_EQ(wisp->getOpacity(), 255);
  EXPECT_TRUE(arm->getFoamList().empty());
  EXPECT_TRUE(arm->isStepPending(A::kSoap));
  // Still the active tool: it can be picked up again.
  drag(A::kSoap, {}, false);
  expectTip("tst_ts_47.png");
}

TEST_F(Treatment_Arm, ClientPicturesAndBlink) {
  struct Row {
    int client, top, face;
    float piece1, piece2;
  };
  for (const Row& r : {Row{1, 5, 1, 146, 508}, Row{2, 6, 10, 148, 508}, Row{4, 8, 28, 149, 507}}) {
    SCOPED_TRACE(r.client);
    A* arm = start(r.client);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(TestDriver::pictureOf(arm->getBodySprite()),
              "arm_body_rw_" + std::to_string(r.client) + ".png");
    EXPECT_NE(driver().findByPicture("arm_body_rw_" + std::to_string(r.top) + ".png"), nullptr);
    EXPECT_NEAR(arm->getMaskPiece(1)->getPositionX(), r.piece1 * sizeScale, 0.01f);
    EXPECT_NEAR(arm->getMaskPiece(2)->getPositionX(), r.piece2 * sizeScale, 0.01f);
    const float interval = arm->getBlinkInterval();
    EXPECT_TRUE(interval == 3 || interval == 4 || interval == 5);
    for (Node* w : arm->getWispList()) {
      EXPECT_GE(w->getScale(), 0.6f - 1e-4f);
      EXPECT_LE(w->getScale(), 1.0f + 1e-4f);
    }
    // The blink: b, b+1, b+2, b+1, b at 0.2 s each.
    std::vector<std::string> seen;
    for (int f = 0; f < 66; ++f) {
      const std::string p = TestDriver::pictureOf(arm->getFaceSprite());
      if (seen.empty() || seen.back() != p) seen.push_back(p);
      driver().step();
    }
    const int b = r.face;
    auto face = [](int n) { return "body_bq_" + std::to_string(n) + ".png"; };
    EXPECT_EQ(seen, (std::vector<std::string>{face(b), face(b + 1), face(b + 2), face(b + 1), face(b)}));
    // It blinks again every interval seconds, the same interval all along.
    std::vector<int> starts;
    std::string last = TestDriver::pictureOf(arm->getFaceSprite());
    for (int f = 66; f < 66 + static_cast<int>(60 * (2 * interval + 1)); ++f) {
      driver().step();
      const std::string p = TestDriver::pictureOf(arm->getFaceSprite());
      if (p == face(b + 1) && last == face(b)) starts.push_back(f);
      last = p;
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1] - starts[0], interval * 60, 1);
  }
}

TEST_F(Treatment_Arm, ClientOutsideTheRouteShowsClientOnesPicturesAndIsLogged) {
  A* arm = start(0);
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(TestDriver::pictureOf(arm->getBodySprite()), "arm_body_rw_1.png");
  EXPECT_EQ(TestDriver::pictureOf(arm->getFaceSprite()), "body_bq_1.png");
  EXPECT_TRUE(driver().logContains("client 0 is not 1..4"));
}

TEST_F(Treatment_Arm, LockedBrushAndTheDoneButtonEndAtOnce) {
  A* arm = start(3);
  ASSERT_NE(arm, nullptr);
  playSoap();
  playShower();
  playTowel();
  playRazor();
  playPimples();
  playDeadSkin();
  // The mask step with the key false: the bowl pulses, the brush stays put, the done button shows.
  expectActive(A::kBrush, arm->getMaskBowl());
  ASSERT_TRUE(arm->getDoneButton()->isVisible());
  const Vec2 home = tool(A::kBrush)->getPosition();
  drag(A::kBrush, {Vec2(kW * 0.5f, kH * 0.7f)}, true);
  EXPECT_EQ(tool(A::kBrush)->getPosition(), home);
  EXPECT_EQ(arm->getIconPicture(), nullptr);

  driver().tap(arm->getDoneButton());
  driver().step();
  EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
  EXPECT_EQ(effects("cheer.mp3"), 0);
  EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 6);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_6_PASSED_3"));
  EXPECT_FALSE(driver().store()->getBoolForKey(A::kUnlockKey));
}

// The key already true: no badge from the entry on, no done button at the mask step, and the
// brush is the active tool at its turn. Tools released with their family left go home usable.
TEST_F(Treatment_Arm, UnlockedAtStartAndReleasesWithTargetsLeft) {
  A* arm = start(2, true);
  ASSERT_NE(arm, nullptr);
  EXPECT_FALSE(arm->getVideoBadge()->isVisible());
  playSoap();
  playShower();
  {
    SCOPED_TRACE("towel with drops left");
    driver().stepSeconds(0.9);
    drag(A::kTowel, {world(driver().findByTag(A::kDropTagBase))}, true);
    EXPECT_NEAR(framesUntil([&] { return atDesk(A::kTowel); }), 18, 1);
    EXPECT_EQ(TestDriver::pictureOf(tool(A::kTowel)), "arm_xzt_mj.png");
    EXPECT_TRUE(arm->isStepPending(A::kTowel));
  }
  playTowel(1);
  playRazor();
  playPimples();
  playDeadSkin();
  EXPECT_FALSE(arm->getDoneButton()->isVisible());
  {
    SCOPED_TRACE("brush without a hit");
    drag(A::kBrush, {Vec2(kW * 0.5f, kH * 0.9f)}, true);
    EXPECT_NEAR(framesUntil([&] { return atDesk(A::kBrush); }), 18, 1);
    EXPECT_EQ(tool(A::kBrush)->getOpacity(), 0);
    EXPECT_EQ(arm->getBrushPaste()->getOpacity(), 0);
    EXPECT_EQ(tool(A::kBrush)->getRotation(), -135);
    EXPECT_EQ(TestDriver::pictureOf(arm->getMaskBowl()), "arm_xzt_mm_1.png");
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(arm->getMaskPiece(i)->getOpacity(), 0);
  }
  playBrush(false);
  playShower2();
  {
    SCOPED_TRACE("perfume without a hit");
    drag(A::kPerfume, {Vec2(kW * 0.5f, kH * 0.9f)}, true);
    EXPECT_NEAR(framesUntil([&] { return atDesk(A::kPerfume); }), 18, 1);
    EXPECT_EQ(TestDriver::pictureOf(tool(A::kPerfume)), "arm_xzt_xs.png");
    EXPECT_EQ(arm->getWispList().size(), 2u);
  }
  playPerfume();
  EXPECT_NEAR(framesUntil([&] { return driver().findByClass<UI_CheerfulBalloon>() != nullptr; }), 42, 1);
}

// Away (a scene pushed over the arm) and back at the mask step: the entry runs again. With the
// key still false the observer is back and the video unlocks the brush at once; with the key
// true on return the done button goes away and the brush can be used.
TEST_F(Treatment_Arm, EntryAgainAtTheMaskStep) {
  for (const bool keyWhileAway : {false, true}) {
    SCOPED_TRACE(keyWhileAway ? "key set while away" : "video after return");
    driver().store()->setBoolForKey(A::kUnlockKey, false);
    A* arm = start(4);
    ASSERT_NE(arm, nullptr);
    EXPECT_TRUE(arm->getVideoBadge()->isVisible());
    playSoap();
    playShower();
    playTowel();
    playRazor();
    playPimples();
    playDeadSkin();
    ASSERT_TRUE(arm->getDoneButton()->isVisible());
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    driver().step(2);
    if (keyWhileAway) driver().store()->setBoolForKey(A::kUnlockKey, true);
    engine::Director::getInstance()->popScene();
    driver().step(2);
    if (!keyWhileAway) {
      EXPECT_TRUE(arm->getDoneButton()->isVisible());
      engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL");
      driver().step();
      EXPECT_TRUE(driver().reloadStore()->getBoolForKey(A::kUnlockKey));
    }
    EXPECT_FALSE(arm->getDoneButton()->isVisible());
    EXPECT_FALSE(arm->getVideoBadge()->isVisible());
    playBrush();
    playShower2();
    playPerfume();
    EXPECT_NEAR(framesUntil([&] { return driver().findByClass<UI_CheerfulBalloon>() != nullptr; }), 42, 1);
    EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_6_PASSED_4"));
  }
}

// A bubble rinsed while it is still growing stays shrunk: its growth does not bring it back.
// (In play the shower arrives 0.8 s after the last foam, when the latest bubbles still grow.)
TEST_F(Treatment_Arm, BubbleRinsedWhileGrowingStaysAway) {
  A* arm = start(1);
  ASSERT_NE(arm, nullptr);
  Node* wisp = driver().findByTag(A::kWispTag);
  drag(A::kSoap, {world(wisp)}, true);
  ASSERT_GT(framesUntil([&] { return !arm->getFoamList().empty(); }), 0);
  Node* growing = nullptr;  // one that has just started: most of its growth is ahead
  framesUntil(
      [&] {
        for (Node* b : arm->getFoamList()) {
          if (b->getScale() > 0 && b->getScale() < 0.15f) growing = b;
        }
        return growing != nullptr;
      },
      60);
  ASSERT_NE(growing, nullptr);
  VQTouchableSprite* shower = tool(A::kShower);
  shower->setPosition(shower->getPosition() + (world(growing) - arm->nozzleWorld(shower)));
  arm->movePenTou(shower);
  ASSERT_FALSE(static_cast<ZOL_Element*>(growing)->getShow());
  driver().stepSeconds(1.5);
  EXPECT_EQ(growing->getScale(), 0.f);
}

// As the game enters it for a new player (client 1, the mask brush locked): the level intro's
// start, then the player's whole play, the brush's video watched at its turn, into the result scene.
TEST_F(Treatment_Arm, EnteredFromTheIntroIsPlayedToTheResultScene) {
  GameApplication game;
  ASSERT_TRUE(LevelIntroEntry::open<A>(driver(), 6));
  EXPECT_FALSE(driver().store()->getBoolForKey(A::kUnlockKey));
  ASSERT_NE(arms().attach(), nullptr);
  ASSERT_TRUE(arms().playToResult());
  EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_6_PASSED_1"));
}

// A tool that stops taking the touch at its turn: its step stops, false, with the step named.
TEST_F(Treatment_Arm, PlayerNamesTheStepThatStalls) {
  ASSERT_NE(start(1), nullptr);
  ASSERT_TRUE(arms().playSoap());
  ASSERT_TRUE(arms().playShower());
  tool(A::kTowel)->setTouchEnabled(false);  // at its turn
  bool played = true;
  EXPECT_NONFATAL_FAILURE(played = arms().playTowel(), "the towel stalled");
  EXPECT_FALSE(played);
  EXPECT_EQ(driver().findByClass<ZOL_DisplayScene>(), nullptr);
}

}  // namespace
