// The foot spa played by a scripted player: every tool dragged from the desk onto the targets the
// node tree shows, with the marks, prompts, tip pictures, page slides, timings, sounds and bursts
// a player sees, through the balloons into the result scene; the foot player's whole level from
// the level's intro; plus the release without a hit and the done button while the locked towel
// waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "app/toolkit/VQTouchableSprite.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/base/Counters.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Random.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_DisplayScene.h"
#include "game/support/FootPlayer.h"
#include "game/support/LevelIntroEntry.h"
#include "game/support/SceneTest.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/foot/ZOL_FootSpaScene.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;

constexpr int kSlack = 1;  // frames

int count(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<int>(std::count(list.begin(), list.end(), item));
}

bool near(const Vec2& a, const Vec2& b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; }

class Treatment_Foot : public SceneTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.seed = 4242;
    o.draw = false;
    return o;
  }

  ZOL_FootSpaScene* open(int client, bool towelUnlocked) {
    GameSharedService::getGameInstance()->setPeopleIndex(client);
    if (towelUnlocked) {
      driver().store()->setBoolForKey(ZOL_FootSpaScene::kUnlockKey, true);
      driver().store()->flush();
    }
    driver().runScene(ZOL_FootSpaScene::scene());
    foot_ = driver().findByClass<ZOL_FootSpaScene>();
    footPlayer_ = std::make_unique<FootPlayer>(driver(), player());
    if (foot_ == nullptr) return nullptr;
    // The tools by their desk pictures, before any of them changes its look.
    for (const char* picture :
         {"foot_tool_fz.png", "foot_xzt_sg.png", "foot_xzt_zjq.png", "foot_tool_xjy.png", "xzt_xzt_dc.png",
          "foot_tool_sp.png", "foot_tool_mt.png", "foot_xzt_mj.png"}) {
      tools_.push_back(dynamic_cast<VQTouchableSprite*>(driver().findByPicture(picture)));
    }
    dish_ = driver().findByPicture("foot_xzt_fz.png");
    washHolder_ = driver().findByPicture("foot_xzt_xjy.png");
    return foot_;
  }

  VQTouchableSprite* tool(int step) const { return tools_[static_cast<std::size_t>(step)]; }
  int arrows() { return static_cast<int>(driver().findAllByPicture("ui_jt.png").size()); }
  Node* tip() const { return foot_->getIconPicture(); }
  std::string tipPicture() const { return tip() != nullptr ? TestDriver::pictureOf(tip()) : ""; }

  // Frames until the tool rests at `home` with nothing running on it.
  int framesUntilHome(Node* t, const Vec2& home) {
    return player().framesUntil(
        [&] { return t->getNumberOfRunningActions() == 0 && near(TestDriver::worldPosition(t), home); });
  }

  std::vector<ZOL_Element*> drops() const { return footPlayer_->drops(); }

  // One use of a tool that treats targets one by one: the tip, prompts, mark and time home.
  void treatEach(int step, const std::vector<Node*>& targets, const char* tipName, float rotation,
                 int workFrames) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      SCOPED_TRACE("target " + std::to_string(i));
      VQTouchableSprite* t = tool(step);
      const Vec2 home = TestDriver::worldPosition(t);
      player().grabAt(footPlayer_->grabPoint(step));
      EXPECT_EQ(tipPicture(), tipName);
      EXPECT_EQ(arrows(), static_cast<int>(targets.size() - i));
      for (Node* a : driver().findAllByPicture("ui_jt.png")) EXPECT_FLOAT_EQ(a->getRotation(), rotation);
      Node* target = targets[i];
      ASSERT_EQ(target->getOpacity(), 255);
      player().bringTo(t, TestDriver::worldCenter(target));
      EXPECT_EQ(target->getOpacity(), ZOL_FootSpaScene::kHit);
      EXPECT_EQ(tip(), nullptr);
      EXPECT_EQ(arrows(), 0);
      player().release();  // the drag already ended at the hit: nothing happens
      EXPECT_NEAR(framesUntilHome(t, home), workFrames - 1, kSlack);
    }
  }

  void playSoap() {
    SCOPED_TRACE("soap");
    ScenePlayer::expectActive(dish_);
    std::vector<Node*> dirt(foot_->getDirtPatches().begin(), foot_->getDirtPatches().end());
    ASSERT_EQ(dirt.size(), 3u);
    for (std::size_t i = 0; i < dirt.size(); ++i) {
      const std::size_t foamBefore = foot_->getFoamList().size();
      const Vec2 home = TestDriver::worldPosition(tool(0));
      player().grabAt(footPlayer_->grabPoint(0));
      EXPECT_EQ(tipPicture(), "tst_ts_31.png");
      EXPECT_EQ(TestDriver::pictureOf(dish_), "foot_xzt_fz_2.png");
      EXPECT_EQ(tool(0)->getOpacity(), 255);
      EXPECT_EQ(arrows(), static_cast<int>(3 - i));
      for (Node* a : driver().findAllByPicture("ui_jt.png")) EXPECT_FLOAT_EQ(a->getRotation(), 0);
      player().bringTo(tool(0), TestDriver::worldCenter(dirt[i]));
      EXPECT_EQ(dirt[i]->getOpacity(), ZOL_FootSpaScene::kHit);
      EXPECT_EQ(arrows(), 0);
      // 0.1 + 4 x 0.3 s of scrubbing, then 0.5 s home.
      EXPECT_NEAR(framesUntilHome(tool(0), home), 108 - 1, kSlack);
      EXPECT_EQ(tool(0)->getOpacity(), 0);
      EXPECT_EQ(TestDriver::pictureOf(dish_), "foot_xzt_fz.png");
      const std::size_t bubbles = foot_->getFoamList().size() - foamBefore;
      EXPECT_GE(bubbles, 5u);
      EXPECT_LE(bubbles, 7u);
    }
    EXPECT_FALSE(foot_->isStepPending(ZOL_FootSpaScene::kSoap));
  }

  void playShower() {
    SCOPED_TRACE("shower");
    VQTouchableSprite* shower = tool(1);
    ScenePlayer::expectActive(shower);
    driver().stepSeconds(1.0);  // the last bubbles finish growing
    const Vec2 home = TestDriver::worldPosition(shower);
    player().grabAt(footPlayer_->grabPoint(1));
    EXPECT_EQ(tipPicture(), "tst_ts_32.png");
    EXPECT_EQ(TestDriver::pictureOf(shower), "foot_tool_sg.png");
    EXPECT_EQ(arrows(), 0);
    EXPECT_EQ(count(driver().effectsPlayed(), "shower.mp3"), 1);
    EXPECT_TRUE(ScenePlayer::hasBurst(shower));  // the water
    driver().stepSeconds(5.0);
    EXPECT_EQ(count(driver().effectsPlayed(), "shower.mp3"), 2);
    // The bottom of the in-hand picture never rises above the screen's bottom edge.
    player().bringTo(shower, Vec2(320, 950));
    EXPECT_NEAR(shower->getPositionY(), shower->getContentSize().height * shower->getAnchorPoint().y, 0.01f);

    std::vector<Node*> dirt(foot_->getDirtPatches().begin(), foot_->getDirtPatches().end());
    for (Node* patch : dirt) {
      if (patch->getParent() == nullptr || patch->getOpacity() < ZOL_FootSpaScene::kHit) continue;
      player().bringTo(shower, TestDriver::worldCenter(patch));
      EXPECT_EQ(patch->getOpacity(), ZOL_FootSpaScene::kHitAgain);
    }
    EXPECT_TRUE(foot_->getDirtPatches().empty());
    Node* clipperPic = tool(2);
    // Bubbles may overlap, so one move can rinse several. The step completes with the first
    // bubble that has shrunk (0.3 s) once none is left; the last move waits for the others.
    while (!foot_->getFoamList().empty()) {
      Node* bubble = foot_->getFoamList().front();
      const Vec2 at = TestDriver::worldCenter(bubble);
      bool rinsesAll = true;
      for (Node* b : foot_->getFoamList()) {
        rinsesAll = rinsesAll && b->getBoundingBox().containsPoint(b->getParent()->convertToNodeSpace(at));
      }
      if (rinsesAll) {
        driver().stepSeconds(0.5);
        EXPECT_TRUE(foot_->isStepPending(ZOL_FootSpaScene::kShower));
      }
      player().bringTo(shower, at);
      ASSERT_FALSE(static_cast<ZOL_Element*>(bubble)->getShow());
    }
    EXPECT_NEAR(player().framesUntil([&] { return ScenePlayer::pulses(clipperPic); }), 18 - 1, kSlack);
    EXPECT_FALSE(foot_->isStepPending(ZOL_FootSpaScene::kShower));
    player().release();
    ASSERT_EQ(drops().size(), 3u);
    EXPECT_NEAR(framesUntilHome(shower, home), 18 - 1, kSlack);
    EXPECT_EQ(TestDriver::pictureOf(shower), "foot_xzt_sg.png");
    {
      // The drops fade in while they run down (0.8 s), then fade away (1.8 s); they stay "shown".
      ZOL_Element* drop = drops().front();
      int brightest = drop->getOpacity();
      for (int f = 0; f < 150; ++f) {
        driver().step();
        brightest = std::max<int>(brightest, drop->getOpacity());
      }
      EXPECT_EQ(brightest, 255);
      EXPECT_EQ(drop->getOpacity(), 0);
      EXPECT_TRUE(drop->getShow());
    }
    // Off for good: a touch on it picks nothing up.
    player().grabAt(home + Vec2(0, 5));
    EXPECT_EQ(tip(), nullptr);
    player().release();
  }

  void playNails() {
    SCOPED_TRACE("clipper");
    std::vector<Node*> nails(foot_->getLongNails().begin(), foot_->getLongNails().end());
    ASSERT_GE(nails.size(), 2u);
    {
      // Released away from the nails: the desk picture comes back at once, 0.3 s home.
      const Vec2 home = TestDriver::worldPosition(tool(2));
      player().grab(tool(2));
      EXPECT_EQ(TestDriver::pictureOf(tool(2)), "foot_tool_zjq_3.png");
      player().bringTo(tool(2), Vec2(40, 900));
      player().release();
      EXPECT_EQ(TestDriver::pictureOf(tool(2)), "foot_xzt_zjq.png");
      EXPECT_NEAR(framesUntilHome(tool(2), home), 18 - 1, kSlack);
      for (Node* n : nails) EXPECT_EQ(n->getOpacity(), 255);
    }
    treatEach(2, nails, "tst_ts_33.png", -45, 162);  // 0.2 s there, 2.2 s snipping, 0.3 s home
    for (Node* n : nails) {
      const int k = n->getTag() - ZOL_FootSpaScene::kNailTagBase;
      const std::string shortPic = k <= 5 ? "foot_tool_zzj_" + std::to_string(k) + "_2.png"
                                          : "foot_tool_yzj_" + std::to_string(k - 5) + "_2.png";
      EXPECT_EQ(TestDriver::pictureOf(n), shortPic);
    }
    EXPECT_FALSE(foot_->isStepPending(ZOL_FootSpaScene::kClipper));
    ScenePlayer::expectActive(washHolder_);
  }

  void playStainsAndHangnails() {
    {
      SCOPED_TRACE("nail wash");
      std::vector<Node*> stains(foot_->getNailStains().begin(), foot_->getNailStains().end());
      ASSERT_EQ(stains.size(), 4u);
      treatEach(3, stains, "tst_ts_34.png", -45, 96);  // 1.3 s of rubbing, 0.3 s home
      EXPECT_EQ(tool(3)->getOpacity(), 0);
      EXPECT_TRUE(ScenePlayer::pulses(tool(4)));
    }
    SCOPED_TRACE("hangnails");
    std::vector<Node*> hangnails(foot_->getHangnails().begin(), foot_->getHangnails().end());
    ASSERT_EQ(hangnails.size(), 3u);
    const Vec2 dishBefore = TestDriver::worldPosition(dish_);
    VQTouchableSprite* tank = tool(5);
    for (std::size_t i = 0; i < hangnails.size(); ++i) {
      VQTouchableSprite* t = tool(4);
      const Vec2 home = TestDriver::worldPosition(t);
      player().grab(t);
      EXPECT_EQ(tipPicture(), "tst_ts_35.png");
      EXPECT_EQ(arrows(), static_cast<int>(3 - i));
      player().bringTo(t, TestDriver::worldCenter(hangnails[i]));
      EXPECT_EQ(hangnails[i]->getOpacity(), ZOL_FootSpaScene::kHit);
      EXPECT_EQ(hangnails[i]->getParent(), t->getParent());  // pulled off the foot
      // 0.1 + 0.2 s pulling, 0.3 s home; after the last the second desk page starts moving.
      const int frames = i + 1 < hangnails.size()
                             ? framesUntilHome(t, home)
                             : player().framesUntil([&] { return tank->getNumberOfRunningActions() > 0; });
      EXPECT_NEAR(frames, 36 - 1, kSlack);
    }
    // Desk page 2: the first page slides out, the tank in, 0.3 s.
    EXPECT_NEAR(player().framesUntil([&] { return foot_->getPromptFinger() != nullptr; }), 18, kSlack);
    EXPECT_NEAR(TestDriver::worldPosition(dish_).x, dishBefore.x - kSizeDevice.width, 0.5f);
    ScenePlayer::expectActive(tank);
    int fish = 0;
    for (Node* c : tank->getChildren()) {
      const std::string p = TestDriver::pictureOf(c);
      if (p == "foot_tool_yu_1.png" || p == "foot_tool_yu_2.png") ++fish;
    }
    EXPECT_EQ(fish, 5);
    // Each pulled hangnail jumps off and fades for 0.6 s after the tool has turned home.
    driver().step();
    EXPECT_TRUE(foot_->getHangnails().empty());
    EXPECT_EQ(driver().findByPicture("foot_problem_dc.png"), nullptr);  // gone from the tree
  }

  // A soak: drag the vessel to the hidden drop marker; 5.6 s later the step is complete and the
  // next page has started to slide in.
  void soak(int step, const char* tipName, Node* next) {
    SCOPED_TRACE(tipName);
    VQTouchableSprite* vessel = tool(step);
    Node* finger = foot_->getPromptFinger();
    ASSERT_NE(finger, nullptr);
    const Vec2 home = TestDriver::worldPosition(vessel);
    // Released short of the marker: home in 0.3 s, back at 0.4, the finger still showing.
    player().grabAt(footPlayer_->grabPoint(step));
    EXPECT_FLOAT_EQ(vessel->getScale(), 1.0f);
    player().bringTo(vessel, home - Vec2(100, 100));
    player().release();
    EXPECT_NEAR(framesUntilHome(vessel, home), 18 - 1, kSlack);
    EXPECT_FLOAT_EQ(vessel->getScale(), 0.4f);
    EXPECT_EQ(foot_->getPromptFinger(), finger);
    player().grabAt(footPlayer_->grabPoint(step));
    EXPECT_EQ(tipPicture(), tipName);
    EXPECT_EQ(foot_->getPromptFinger(), finger);  // the finger stays
    const Vec2 footAt = TestDriver::worldPosition(foot_->getFoot());
    player().bringTo(vessel, TestDriver::worldPosition(foot_->getDropMarker()));
    EXPECT_EQ(foot_->getPromptFinger(), nullptr);
    EXPECT_EQ(tip(), nullptr);
    driver().stepSeconds(2.0);
    EXPECT_NE(foot_->getBodyNode()->getChildByTag(ZOL_FootSpaScene::kBasinTag), nullptr);
    EXPECT_NE(foot_->getClock(), nullptr);
    EXPECT_EQ(vessel->getOpacity(), 0);
    const int rest = player().framesUntil([&] { return next->getNumberOfRunningActions() > 0; });
    EXPECT_NEAR(120 + rest, 336, kSlack);
    EXPECT_FALSE(foot_->isStepPending(step));
    EXPECT_EQ(vessel->getParent(), nullptr);
    EXPECT_EQ(foot_->getBodyNode()->getChildByTag(ZOL_FootSpaScene::kBasinTag), nullptr);
    EXPECT_EQ(foot_->getClock(), nullptr);
    EXPECT_TRUE(near(TestDriver::worldPosition(foot_->getFoot()), footAt));
    EXPECT_TRUE(near(TestDriver::worldPosition(foot_->getCarpet()),
                     Vec2(0.5f * kSizeDevice.width, 0.55f * kSizeDevice.height)));
  }

  void playSoaks() {
    for (Node* skin : foot_->getDeadSkin()) EXPECT_EQ(skin->getOpacity(), 255);
    soak(5, "tst_ts_36.png", tool(6));
    for (Node* skin : foot_->getDeadSkin()) EXPECT_LT(skin->getOpacity(), 5);
    EXPECT_NEAR(player().framesUntil([&] { return foot_->getPromptFinger() != nullptr; }), 18 - 1, kSlack);
    EXPECT_TRUE(ScenePlayer::pulses(tool(6)));
    soak(6, "tst_ts_37.png", tool(7));
    ASSERT_EQ(drops().size(), 3u);
    for (ZOL_Element* d : drops()) EXPECT_TRUE(d->getShow());
  }

  // Plays from the soap to the bucket; the towel's page has arrived on return.
  void playToTowel() {
    playSoap();
    playShower();
    playNails();
    playStainsAndHangnails();
    playSoaks();
    // Desk page 4: the towel glides to (0.5 W, 0.18 H) in 0.3 s.
    VQTouchableSprite* towel = tool(7);
    EXPECT_NEAR(player().framesUntil([&] { return ScenePlayer::pulses(towel); }), 18 - 1, kSlack);
    EXPECT_TRUE(
        near(TestDriver::worldPosition(towel), Vec2(0.5f * kSizeDevice.width, 0.18f * kSizeDevice.height)));
    driver().stepSeconds(1.0);  // the last drops have faded in
  }

  ZOL_FootSpaScene* foot_ = nullptr;
  std::unique_ptr<FootPlayer> footPlayer_;
  std::vector<VQTouchableSprite*> tools_;
  Node* dish_ = nullptr;
  Node* washHolder_ = nullptr;
};

TEST_F(Treatment_Foot, ScriptedPlayFromSoapToTheResultScene) {
  driver().runScene(engine::Scene::create());
  driver().step(3);
  const engine::Counters before = engine::counters();
  ASSERT_NE(open(2, false), nullptr);
  EXPECT_NE(driver().findByPicture("foot_body_foot_2.png"), nullptr);
  EXPECT_NE(driver().findByPicture("ui_bg_4_2.jpg"), nullptr);
  EXPECT_EQ(driver().java().callCount("logFlurryEvent"), 1);
  // Later pages wait off-screen, grey.
  for (int step = 5; step < 8; ++step) EXPECT_GT(TestDriver::worldPosition(tool(step)).x, kSizeDevice.width);
  for (int step = 1; step < 8; ++step) {
    // The nail-wash tool is drawn by its holder, which carries the tint.
    const engine::Color3B grey = (step == 3 ? washHolder_ : tool(step))->getColor();
    EXPECT_TRUE(grey.r == 50 && grey.g == 50 && grey.b == 50) << step;
  }
  EXPECT_FALSE(foot_->getDoneButton()->isVisible());
  playToTowel();

  SCOPED_TRACE("towel");
  VQTouchableSprite* towel = tool(7);
  EXPECT_TRUE(foot_->getDoneButton()->isVisible());
  EXPECT_TRUE(foot_->getVideoBadge()->isVisible());
  EXPECT_TRUE(ScenePlayer::pulses(towel));
  player().grab(towel);  // still locked: a video is asked for, nothing picked up
  player().release();
  EXPECT_EQ(tip(), nullptr);
  EXPECT_EQ(driver().java().callCount("loadRewardedVideo"), 1);

  GameSharedService::getGameInstance()->onVideoCompleted();
  driver().step(2);
  EXPECT_FALSE(foot_->getDoneButton()->isVisible());
  EXPECT_FALSE(foot_->getVideoBadge()->isVisible());
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey(ZOL_FootSpaScene::kUnlockKey));

  player().grab(towel);
  EXPECT_EQ(tipPicture(), "tst_ts_38.png");
  EXPECT_EQ(driver().java().callCount("loadRewardedVideo"), 1);
  for (ZOL_Element* d : drops()) {
    player().bringTo(towel, TestDriver::worldCenter(d));
    EXPECT_FALSE(d->getShow());
  }
  EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
  EXPECT_NEAR(player().framesUntil([&] { return driver().findByClass<UI_CheerfulBalloon>() != nullptr; }),
              18 - 1, kSlack);
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 4);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_4_PASSED_2"));
  EXPECT_FALSE(driver().store()->getBoolForKey("LEVEL_4_PASSED_1"));
  EXPECT_EQ(count(driver().effectsPlayed(), "cheer.mp3"), 1);

  Node* body = foot_->getBodyNode();
  Node* footPic = foot_->getFoot();
  const Vec2 bodyAt = TestDriver::worldPosition(body);
  const Vec2 footAt = TestDriver::worldPosition(footPic);
  driver().stepSeconds(1.8);
  auto* result = driver().findByClass<ZOL_DisplayScene>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(driver().findByClass<ZOL_FootSpaScene>(), nullptr);
  EXPECT_EQ(body->getParent(), result->getDisplayNode());
  EXPECT_TRUE(near(TestDriver::worldPosition(body), bodyAt));
  EXPECT_TRUE(near(TestDriver::worldPosition(footPic), footAt));
  int running = 0;
  body->walkInDrawOrder([&](Node* n) { running += static_cast<int>(n->getNumberOfRunningActions()); });
  EXPECT_EQ(running, 0);
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 4);

  // Leaving the result scene leaves nothing of the level behind.
  driver().runScene(engine::Scene::create());
  driver().step(3);
  EXPECT_EQ(engine::counters().liveNodes, before.liveNodes);
  EXPECT_EQ(engine::counters().liveListeners, before.liveListeners);
  EXPECT_EQ(engine::counters().liveTimers, before.liveTimers);
}

// The level as the game opens it for a new player (launched, client 1, the level's intro and its
// start button), played by the foot player alone to the result scene.
TEST_F(Treatment_Foot, PlayerTakesTheLevelFromTheIntroToTheResult) {
  GameApplication game;
  ASSERT_TRUE(LevelIntroEntry::open<ZOL_FootSpaScene>(driver(), 4));
  ASSERT_FALSE(driver().findByClass<ZOL_FootSpaScene>()->isUnlocked())
      << "the towel locked, as for a new player";

  FootPlayer foot(driver());
  ASSERT_TRUE(foot.playToResult());
  EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_4_PASSED_1"));
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey(ZOL_FootSpaScene::kUnlockKey)) << "unlocked by the video";
  EXPECT_EQ(count(driver().effectsPlayed(), "cheer.mp3"), 1) << "the balloons once";
}

TEST_F(Treatment_Foot, BubbleRinsedWhileGrowingStaysAway) {
  ASSERT_NE(open(1, false), nullptr);
  playSoap();
  Node* growing = nullptr;  // one that has just started: most of its growth is ahead
  player().framesUntil(
      [&] {
        for (Node* b : foot_->getFoamList()) {
          if (b->getScale() > 0 && b->getScale() < 0.15f) growing = b;
        }
        return growing != nullptr;
      },
      60);
  ASSERT_NE(growing, nullptr);
  VQTouchableSprite* shower = tool(1);
  player().grabAt(TestDriver::worldPosition(shower) + Vec2(0, 5));
  player().bringTo(shower, TestDriver::worldCenter(growing));
  ASSERT_FALSE(static_cast<ZOL_Element*>(growing)->getShow());
  driver().stepSeconds(1.5);
  EXPECT_EQ(growing->getScale(), 0.f);
  player().release();
}

TEST_F(Treatment_Foot, ReleaseWithoutAHitGlidesHomeAndTreatsNothing) {
  ASSERT_NE(open(1, false), nullptr);
  const Vec2 home = TestDriver::worldPosition(tool(0));
  player().grab(dish_);
  player().bringTo(tool(0), Vec2(40, 900));
  player().release();
  EXPECT_EQ(tip(), nullptr);
  EXPECT_EQ(arrows(), 0);
  EXPECT_NEAR(framesUntilHome(tool(0), home), 18 - 1, kSlack);
  for (Node* patch : foot_->getDirtPatches()) EXPECT_EQ(patch->getOpacity(), 255);
  EXPECT_TRUE(foot_->getFoamList().empty());
  EXPECT_EQ(tool(0)->getOpacity(), 0);
  EXPECT_EQ(TestDriver::pictureOf(dish_), "foot_xzt_fz.png");
  EXPECT_EQ(dish_->getNumberOfRunningActions(), 0u);  // no pulse any more
  EXPECT_TRUE(foot_->isStepPending(ZOL_FootSpaScene::kSoap));
  player().grab(dish_);  // still the active tool
  EXPECT_EQ(tipPicture(), "tst_ts_31.png");
  player().release();
}

TEST_F(Treatment_Foot, DoneButtonWhileTheTowelWaitsEndsAtOnceWithoutBalloons) {
  ASSERT_NE(open(3, false), nullptr);
  EXPECT_NE(driver().findByPicture("foot_body_foot_1.png"), nullptr);
  playToTowel();
  ASSERT_TRUE(foot_->getDoneButton()->isVisible());
  Node* body = foot_->getBodyNode();
  const Vec2 bodyAt = TestDriver::worldPosition(body);
  driver().tap(foot_->getDoneButton());
  driver().step();
  auto* result = driver().findByClass<ZOL_DisplayScene>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(body->getParent(), result->getDisplayNode());
  EXPECT_TRUE(near(TestDriver::worldPosition(body), bodyAt));
  EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 4);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_4_PASSED_3"));
  EXPECT_FALSE(driver().store()->getBoolForKey(ZOL_FootSpaScene::kUnlockKey));
  driver().stepSeconds(2.0);
  EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
  EXPECT_EQ(count(driver().effectsPlayed(), "cheer.mp3"), 0);
}

// The foot picture by client, and the long-nail draw: nail 3 always long, 2 to 4 long nails,
// the same nails again for the same seed.
TEST_F(Treatment_Foot, FootPictureByClientAndLongNailDraw) {
  const struct {
    int client;
    const char* picture;
  } kClients[] = {{1, "foot_body_foot_1.png"}, {2, "foot_body_foot_2.png"}, {3, "foot_body_foot_1.png"},
                  {4, "foot_body_foot_3.png"}, {0, "foot_body_foot_1.png"}, {5, "foot_body_foot_1.png"}};
  for (const auto& c : kClients) {
    SCOPED_TRACE(c.client);
    const bool outside = c.client < 1 || c.client > 4;
    for (unsigned seed : {1u, 2u, 3u, 99u, 12345u}) {
      std::vector<int> tags[2];
      for (auto& run : tags) {
        engine::Random::instance().seed(seed);
        GameSharedService::getGameInstance()->setPeopleIndex(c.client);
        driver().runScene(ZOL_FootSpaScene::scene());
        auto* scene = driver().findByClass<ZOL_FootSpaScene>();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(TestDriver::pictureOf(scene->getFoot()), c.picture);
        EXPECT_EQ(scene->getClient(), c.client);
        EXPECT_EQ(driver().logContains("client " + std::to_string(c.client) + " is not 1..4"), outside);
        for (Node* n : scene->getLongNails()) run.push_back(n->getTag());
      }
      EXPECT_EQ(tags[0], tags[1]);
      EXPECT_GE(tags[0].size(), 2u);
      EXPECT_LE(tags[0].size(), 4u);
      EXPECT_NE(std::find(tags[0].begin(), tags[0].end(), 103), tags[0].end());
    }
  }
}

}  // namespace
