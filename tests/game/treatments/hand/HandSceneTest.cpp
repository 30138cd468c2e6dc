// The hand spa played by a scripted player: every tool dragged from the desk onto the targets the
// node tree shows, with the marks, prompts, tip pictures, page slides, timings, sounds and bursts a
// player sees, the soak clock and the finger smear, through the balloons into the result scene;
// plus the locked lotion by when its video completes, a trip to the catalogue mid-smear, the
// long-nail draw and the members no flow reaches; and the hand player's own play from the level
// intro to the result scene, and its failure naming a stalled step.
#include <gtest/gtest-spi.h>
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
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/Random.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_DisplayScene.h"
#include "game/support/HandPlayer.h"
#include "game/support/LevelIntroEntry.h"
#include "game/support/SceneTest.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/hand/ZOL_HandSpaScene.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using H = ZOL_HandSpaScene;

constexpr int kSlack = 1;  // frames

int count(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<int>(std::count(list.begin(), list.end(), item));
}

bool near(const Vec2& a, const Vec2& b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; }

// When the lotion's video completes, if at all.
enum class Video { kKeyAtEntry, kBeforeItsTurn, kAtItsTurn, kNever };

class Treatment_Hand : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    hands_ = std::make_unique<HandPlayer>(driver());
  }
  void TearDown() override {
    hands_.reset();
    SceneTest::TearDown();
  }
  HandPlayer& hands() { return *hands_; }
  // The hand player's finger: the tests' own moves and the player's share one touch.
  ScenePlayer& player() { return hands_->finger(); }

  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.seed = 5;
    o.draw = false;
    return o;
  }

  H* open(int client, bool unlocked, unsigned seed = 5) {
    engine::Random::instance().seed(seed);
    GameSharedService::getGameInstance()->setPeopleIndex(client);
    if (unlocked) {
      driver().store()->setBoolForKey(H::kUnlockKey, true);
      driver().store()->flush();
    }
    driver().runScene(H::scene());
    hand_ = hands().attach();
    return hand_;
  }

  VQTouchableSprite* tool(int step) const { return hands_->tool(step); }
  int arrows() { return static_cast<int>(driver().findAllByPicture("ui_jt.png").size()); }
  Node* tip() const { return hand_->getIconPicture(); }
  std::string tipPicture() const { return tip() != nullptr ? TestDriver::pictureOf(tip()) : ""; }
  int effects(const char* file) { return count(driver().effectsPlayed(), file); }

  // Whether the tool picks up: a touch on it shows its tip picture (then it is put back unmoved).
  bool picksUp(int step) {
    player().grab(tool(step));
    const bool picked = tip() != nullptr;
    player().release();
    driver().stepSeconds(0.4);
    return picked;
  }

  void playSoap() {
    SCOPED_TRACE("soap");
    VQTouchableSprite* soap = tool(H::kSoap);
    ScenePlayer::expectActive(soap);
    for (int use = 0; use < 3; ++use) {
      SCOPED_TRACE(use);
      const std::size_t foamBefore = hand_->getFoamList().size();
      hands().take(H::kSoap);
      EXPECT_EQ(tipPicture(), "tst_ts_39.png");
      ASSERT_NE(tip(), nullptr);
      EXPECT_FLOAT_EQ(tip()->getPositionX(), tip()->getContentSize().width * 0.5f);  // top left
      EXPECT_EQ(TestDriver::pictureOf(soap), "hand_tool_xsy_2.png");
      const std::vector<Node*> shown = driver().findAllByPicture("ui_jt.png");
      ASSERT_EQ(shown.size(), 1u);
      // The arrow and the hidden marker stand on this use's drop point.
      EXPECT_TRUE(near(shown[0]->getPosition(), hand_->getDropMarker()->getPosition()));
      EXPECT_FALSE(hand_->getDropMarker()->isVisible());
      const Vec2 squirt = TestDriver::worldPosition(hand_->getDropMarker()) + Vec2(0, 30 * sizeScale);
      hands().bringOnto(hands().dropPoint());
      EXPECT_EQ(tip(), nullptr);
      EXPECT_EQ(arrows(), 0);
      player().release();
      // 0.1 s there, 0.2 s tilt, 0.6 s squirt, 0.5 s wait, 0.3 s home.
      EXPECT_NEAR(hands().framesUntilHome(), 102 - 1, kSlack);
      EXPECT_EQ(TestDriver::pictureOf(soap), "hand_xzl_xsy.png");
      EXPECT_EQ(hand_->getSoapUseCount(), use + 1);
      const std::size_t bubbles = hand_->getFoamList().size() - foamBefore;
      EXPECT_GE(bubbles, 5u);
      EXPECT_LE(bubbles, 7u);
      // The hand's squirt spreads its bubbles to either side but never above where it landed.
      for (std::size_t b = foamBefore; b < hand_->getFoamList().size(); ++b) {
        EXPECT_LE(hand_->getFoamList().at(b)->getPositionY(), squirt.y + 0.01f);
      }
    }
    EXPECT_FALSE(hand_->isStepPending(H::kSoap));
    ScenePlayer::expectActive(tool(H::kShower));
  }

  void playShower() {
    SCOPED_TRACE("shower");
    VQTouchableSprite* shower = tool(H::kShower);
    driver().stepSeconds(1.0);  // the last bubbles finish growing
    const int sounds = effects("shower.mp3");
    hands().take(H::kShower);
    EXPECT_EQ(tipPicture(), "tst_ts_40.png");
    EXPECT_EQ(TestDriver::pictureOf(shower), "hand_tool_pt.png");
    EXPECT_EQ(arrows(), 0);
    EXPECT_EQ(effects("shower.mp3"), sounds + 1);
    EXPECT_TRUE(ScenePlayer::hasBurst(shower));  // the water
    EXPECT_NEAR(shower->getAnchorPoint().x, 0.147343f, 1e-4f);
    driver().stepSeconds(5.0);
    EXPECT_EQ(effects("shower.mp3"), sounds + 2);  // again every five seconds while held
    // Dragged far left, it stops where its far end still lies a tenth of its width off the right edge.
    player().bringTo(shower, Vec2(-400, 400));
    const float w = shower->getContentSize().width;
    EXPECT_NEAR(shower->getPositionX(), kSizeDevice.width - w * (0.9f - shower->getAnchorPoint().x), 0.01f);
    while (!hand_->getFoamList().empty()) {
      Node* bubble = hand_->getFoamList().front();
      hands().bringOnto(TestDriver::worldCenter(bubble));
      ASSERT_FALSE(static_cast<ZOL_Element*>(bubble)->getShow());
    }
    EXPECT_TRUE(hand_->isStepPending(H::kShower));  // decided at the release
    player().release();
    EXPECT_FALSE(hand_->isStepPending(H::kShower));
    int drops = 0;
    for (int i = 0; i < 3; ++i) drops += hand_->getHand()->getChildByTag(H::kDropTagBase + i) != nullptr;
    EXPECT_EQ(drops, 3);
    // The dirt fades in 0.3 s; the bowl slides in from the right (0.3 s) and shows its finger.
    EXPECT_NEAR(player().framesUntil([&] { return hand_->getPromptFinger() != nullptr; }), 18 - 1, kSlack);
    EXPECT_EQ(hand_->getHandDirt()->getOpacity(), 0);
    EXPECT_LE(hands().framesUntilHome(), 2);  // its glide home took as long
    EXPECT_EQ(TestDriver::pictureOf(shower), "face_xzt_sg.png");
    EXPECT_NEAR(shower->getAnchorPoint().x, 0.66129f, 1e-4f);
    EXPECT_NEAR(shower->getAnchorPoint().y, 0.05789f, 1e-4f);
    ScenePlayer::expectActive(tool(H::kMilk));
  }

  void playMilk() {
    SCOPED_TRACE("milk bowl");
    VQTouchableSprite* bowl = tool(H::kMilk);
    Node* finger = hand_->getPromptFinger();
    ASSERT_NE(finger, nullptr);
    const Vec2 home = TestDriver::worldPosition(bowl);
    EXPECT_GT(home.x, kSizeDevice.width);  // mostly off the right edge
    {
      // Released more than 1.5 marker widths away: home in 0.3 s at its desk scale, the finger kept.
      hands().take(H::kMilk);
      hands().bringOnto(hands().dropPoint() +
                        Vec2(0, 1.5f * hand_->getDropMarker()->getContentSize().width + 2));
      player().release();
      EXPECT_NEAR(hands().framesUntilHome(), 18 - 1, kSlack);
      EXPECT_FLOAT_EQ(bowl->getScale(), 0.4f);
      EXPECT_EQ(hand_->getPromptFinger(), finger);
      EXPECT_TRUE(hand_->isStepPending(H::kMilk));
    }
    hands().take(H::kMilk);
    EXPECT_EQ(tipPicture(), "tst_ts_41.png");
    EXPECT_FLOAT_EQ(bowl->getScale(), 1.0f);
    EXPECT_EQ(hand_->getPromptFinger(), finger);  // the finger stays
    const Vec2 handAt = TestDriver::worldPosition(hand_->getHand());
    hands().bringOnto(hands().dropPoint());
    EXPECT_EQ(hand_->getPromptFinger(), nullptr);
    EXPECT_EQ(tip(), nullptr);
    driver().stepSeconds(2.0);
    EXPECT_NE(hand_->getBodyNode()->getChildByTag(H::kBowlCopyTag), nullptr);
    ASSERT_NE(hand_->getClock(), nullptr);
    EXPECT_EQ(bowl->getOpacity(), 0);
    // The clock runs out at 4.3 s; the bowl leaves at 5.1 s, before the step completes at 5.6 s.
    const int clockGone = player().framesUntil([&] { return hand_->getClock() == nullptr; });
    EXPECT_NEAR(120 + clockGone, 270, kSlack);
    EXPECT_EQ(bowl->getOpacity(), 255);
    EXPECT_EQ(hand_->getBodyNode()->getChildByTag(H::kBowlCopyTag), nullptr);
    EXPECT_TRUE(hand_->anyStainShown());
    const int bowlGone = player().framesUntil([&] { return bowl->getParent() == nullptr; });
    EXPECT_NEAR(120 + clockGone + bowlGone, 306, kSlack);
    EXPECT_TRUE(hand_->isStepPending(H::kMilk));
    const int done = player().framesUntil([&] { return !hand_->isStepPending(H::kMilk); });
    EXPECT_NEAR(120 + clockGone + bowlGone + done, 336, kSlack);
    EXPECT_TRUE(near(TestDriver::worldPosition(hand_->getHand()), handAt));
    ScenePlayer::expectActive(tool(H::kTowel));
  }

  void playTowel() {
    SCOPED_TRACE("towel");
    VQTouchableSprite* towel = tool(H::kTowel);
    driver().stepSeconds(1.0);  // the stains have faded in
    hands().take(H::kTowel);
    EXPECT_EQ(tipPicture(), "tst_ts_42.png");
    EXPECT_EQ(TestDriver::pictureOf(towel), "hand_tool_mj.png");
    EXPECT_EQ(arrows(), 0);
    for (int i = 0; i < 5; ++i) {
      auto* stain = dynamic_cast<ZOL_Element*>(hand_->getHand()->getChildByTag(H::kStainTagBase + i));
      ASSERT_NE(stain, nullptr);
      hands().bringOnto(TestDriver::worldCenter(stain));
      EXPECT_FALSE(stain->getShow());
    }
    EXPECT_FALSE(hand_->anyStainShown());
    EXPECT_NE(tip(), nullptr);  // the towel stays in hand
    player().release();
    EXPECT_NEAR(hands().framesUntilHome(), 18 - 1, kSlack);
    EXPECT_EQ(TestDriver::pictureOf(towel), "hand_xzl_mj.png");
    EXPECT_FLOAT_EQ(towel->getScale(), 1.0f);
    EXPECT_FALSE(hand_->isStepPending(H::kTowel));
    ScenePlayer::expectActive(tool(H::kClipper));
  }

  // One tool that treats its targets one by one: the tip, the arrows, the mark and the time home.
  void treatEach(int step, const std::vector<Node*>& targets, const char* tipName, int workFrames,
                 const std::function<void(Node*)>& afterHit, Node* pageAfter = nullptr) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      SCOPED_TRACE("target " + std::to_string(i));
      hands().take(step);
      EXPECT_EQ(tipPicture(), tipName);
      EXPECT_EQ(arrows(), static_cast<int>(targets.size() - i));
      for (Node* a : driver().findAllByPicture("ui_jt.png")) EXPECT_FLOAT_EQ(a->getRotation(), -45);
      hands().bringOnto(TestDriver::worldCenter(targets[i]));
      afterHit(targets[i]);
      EXPECT_EQ(tip(), nullptr);
      EXPECT_EQ(arrows(), 0);
      player().release();  // the drag already ended at the hit: nothing happens
      // After the last one the next desk page starts moving instead.
      const int frames =
          pageAfter != nullptr && i + 1 == targets.size()
              ? player().framesUntil([&] { return pageAfter->getNumberOfRunningActions() > 0; })
              : hands().framesUntilHome();
      EXPECT_NEAR(frames, workFrames - 1, kSlack);
    }
  }

  void playClipper() {
    SCOPED_TRACE("clipper");
    std::vector<Node*> nails(hand_->getLongNails().begin(), hand_->getLongNails().end());
    ASSERT_GE(nails.size(), 1u);
    {
      // Released away from the nails: the desk picture at once, home in 0.3 s, nothing cut.
      hands().take(H::kClipper);
      EXPECT_EQ(TestDriver::pictureOf(tool(H::kClipper)), "hand_tool_zjd_1.png");
      hands().bringOnto(Vec2(40, 900));
      player().release();
      EXPECT_EQ(TestDriver::pictureOf(tool(H::kClipper)), "hand_xzl_zjd.png");
      EXPECT_NEAR(hands().framesUntilHome(), 18 - 1, kSlack);
      for (Node* n : nails) EXPECT_EQ(n->getOpacity(), H::kWaiting);
    }
    // 0.2 s there, three clips and two turns (2.2 s), 0.3 s home.
    treatEach(
        H::kClipper, nails, "tst_ts_43.png", 162, [](Node* n) { EXPECT_EQ(n->getOpacity(), H::kHit); },
        hand_->getRemoverBottle());
    for (Node* n : nails) {
      const int k = n->getTag() - H::kNailTagBase;
      const std::string shortPic = k <= 5 ? "hand_problem_zszj" + std::to_string(k) + "_2.png"
                                          : "hand_problem_yszj" + std::to_string(k - 5) + "_2.png";
      EXPECT_EQ(TestDriver::pictureOf(n), shortPic);
    }
    EXPECT_FLOAT_EQ(tool(H::kClipper)->getRotation(), 0);
    EXPECT_FALSE(hand_->isStepPending(H::kClipper));
    // Desk page 3: the first page slides out left, the third in (0.3 s); the remover's bottle pulses.
    EXPECT_NEAR(player().framesUntil([&] { return ScenePlayer::hasBurst(hand_->getRemoverBottle()); }),
                18 - 1, kSlack);
    EXPECT_NEAR(TestDriver::worldPosition(tool(H::kSoap)).x, 0.05f * kSizeDevice.width - kSizeDevice.width,
                0.5f);
    EXPECT_TRUE(near(TestDriver::worldPosition(hand_->getRemoverBottle()),
                     Vec2(0.15f * kSizeDevice.width, 0.155f * kSizeDevice.height)));
    ScenePlayer::expectActive(hand_->getRemoverBottle());
    EXPECT_EQ(arrows(), 0);  // the page's arrival shows no prompt
  }

  void playRemoverAndPolish() {
    {
      SCOPED_TRACE("polish remover");
      std::vector<Node*> overlays(hand_->getOldPolish().begin(), hand_->getOldPolish().end());
      ASSERT_EQ(overlays.size(), 6u);
      treatEach(H::kRemover, overlays, "tst_ts_44.png", 96,
                [](Node* o) { EXPECT_EQ(o->getOpacity(), H::kHit); });
      EXPECT_EQ(tool(H::kRemover)->getOpacity(), 0);
      for (Node* o : overlays) EXPECT_EQ(o->getOpacity(), 0);
      EXPECT_FALSE(hand_->isStepPending(H::kRemover));
      ScenePlayer::expectActive(hand_->getPolishBottle());
    }
    SCOPED_TRACE("nail polish");
    std::vector<Node*> nails(hand_->getNails().begin(), hand_->getNails().end());
    ASSERT_EQ(nails.size(), 10u);
    hands().take(H::kPolish);
    EXPECT_EQ(TestDriver::pictureOf(hand_->getPolishBottle()), "hand_tool_pz.png");
    EXPECT_FLOAT_EQ(tool(H::kPolish)->getRotation(), 180);
    EXPECT_EQ(tool(H::kPolish)->getOpacity(), 255);
    player().release();
    driver().stepSeconds(0.4);
    EXPECT_EQ(TestDriver::pictureOf(hand_->getPolishBottle()), "hand_xzl_zjy.png");
    // The brush strokes 0.9 s on the nail and glides home in 0.3 s; the paint fades in on every nail.
    treatEach(H::kPolish, nails, "tst_ts_45.png", 72, [&](Node* n) {
      const int i = static_cast<int>(std::find(nails.begin(), nails.end(), n) - nails.begin());
      EXPECT_TRUE(hand_->isNailPainted(i));
      ASSERT_EQ(n->getChildren().size(), 1u);
      EXPECT_EQ(TestDriver::pictureOf(n->getChildren().front()),
                i < 5 ? "hand_problem_zszj" + std::to_string(i + 1) + "_3.png"
                      : "hand_problem_yszj" + std::to_string(i - 4) + "_3.png");
    });
    EXPECT_FLOAT_EQ(tool(H::kPolish)->getRotation(), 0);
    EXPECT_EQ(tool(H::kPolish)->getOpacity(), 0);
    EXPECT_FALSE(hand_->isStepPending(H::kPolish));
    ScenePlayer::expectActive(tool(H::kHangnail));
  }

  void playHangnails() {
    SCOPED_TRACE("hangnails");
    std::vector<Node*> hangnails(hand_->getHangnails().begin(), hand_->getHangnails().end());
    ASSERT_EQ(hangnails.size(), 5u);
    Node* desk = hand_->getSubLayer(H::kDeskLayer);
    treatEach(H::kHangnail, hangnails, "tst_ts_45_1.png", 36, [&](Node* h) {
      EXPECT_EQ(h->getOpacity(), H::kHit);
      EXPECT_EQ(h->getParent(), desk);  // pulled off the hand
    });
    EXPECT_FALSE(hand_->isStepPending(H::kHangnail));
    driver().stepSeconds(0.5);  // the last one has jumped away and faded
    EXPECT_TRUE(hand_->getHangnails().empty());
    EXPECT_EQ(driver().findByPicture("hand_problem_rc_5.png"), nullptr);
  }

  void playToLotion(Video video) {
    playSoap();
    if (video == Video::kBeforeItsTurn) {
      engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL");
      EXPECT_FALSE(hand_->getVideoBadge()->isVisible());
      EXPECT_FALSE(hand_->getDoneButton()->isVisible());
    }
    playShower();
    playMilk();
    playTowel();
    playClipper();
    playRemoverAndPolish();
    playHangnails();
  }

  // Drags the lotion onto its drop point: the blob fades in, the lotion comes home in 1.1 s.
  void dropLotion(int blob) {
    SCOPED_TRACE("lotion drop " + std::to_string(blob));
    VQTouchableSprite* lotion = tool(H::kLotion);
    Node* finger = hand_->getPromptFinger();
    ASSERT_NE(finger, nullptr);
    hands().take(H::kLotion);
    EXPECT_EQ(tipPicture(), "tst_ts_46.png");
    EXPECT_EQ(TestDriver::pictureOf(lotion), "hand_tool_rfl_1.png");
    EXPECT_EQ(hand_->getPromptFinger(), finger);
    hands().bringOnto(hands().dropPoint());
    EXPECT_EQ(hand_->getPromptFinger(), nullptr);
    EXPECT_EQ(tip(), nullptr);
    player().release();
    EXPECT_NEAR(hands().framesUntilHome(), 66 - 1, kSlack);
    EXPECT_EQ(hand_->getLotionStage(), blob + 1);
    ASSERT_NE(hand_->getLotionBlob(blob), nullptr);
    EXPECT_EQ(hand_->getLotionBlob(blob)->getOpacity(), 255);
    EXPECT_EQ(TestDriver::pictureOf(lotion), "hand_xzl_rfl.png");
    EXPECT_FLOAT_EQ(lotion->getRotation(), 0);
    ASSERT_NE(hand_->getPromptFinger(), nullptr);
  }

  // The finger smears a waiting blob: a touch that begins elsewhere counts on its first move inside.
  void smear(int blob) {
    SCOPED_TRACE("smear " + std::to_string(blob));
    engine::RefPtr<Node> finger(hand_->getPromptFinger());
    ASSERT_NE(finger.get(), nullptr);
    EXPECT_NEAR(finger->getAnchorPoint().x, 0.141509f, 1e-5f);
    const Vec2 blobAt = TestDriver::worldCenter(hand_->getLotionBlob(blob));
    const Vec2 dropPoint = blob == 0 ? Vec2(180, 318) : Vec2(488, 368);
    EXPECT_TRUE(near(TestDriver::worldPosition(hand_->getDropMarker()),
                     hand_->getHand()->convertToWorldSpace(dropPoint * sizeScale)));
    player().grabAt(Vec2(320, 700));
    player().bringPointTo(player().finger(), Vec2(320, 702));  // outside the blob: nothing
    EXPECT_EQ(hand_->getLotionStage(), 2 + blob);
    player().bringPointTo(player().finger(), blobAt);
    EXPECT_EQ(hand_->getLotionStage(), 3 + blob);
    player().release();
    EXPECT_EQ(finger->getParent(), nullptr);
    if (blob == 0) {
      ASSERT_NE(hand_->getPromptFinger(), nullptr);
      EXPECT_NE(hand_->getPromptFinger(), finger.get());
    } else {
      EXPECT_EQ(hand_->getPromptFinger(), nullptr);
    }
    EXPECT_NE(driver().findByPicture("hand_tool_rfl_4.png"), nullptr);
  }

  // From the lotion's turn (unlocked) to the balloons, with the frames of the level's end.
  void playLotion() {
    dropLotion(0);
    dropLotion(1);
    EXPECT_FALSE(picksUp(H::kLotion));  // off for good after the second blob
    smear(0);
    smear(1);
    EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
    // The last smear's picture ends 2.2 s after the touch, and with it the step.
    EXPECT_NEAR(player().framesUntil([&] { return driver().findByClass<UI_CheerfulBalloon>() != nullptr; }),
                132 - 1, kSlack);
    EXPECT_FALSE(hand_->isStepPending(H::kLotion));
  }

  H* hand_ = nullptr;

 private:
  std::unique_ptr<HandPlayer> hands_;
};

// Two seeds that draw different long nails: the whole play, its sounds and bursts, into the result
// scene with the hands where they were, and nothing of the level left once it is left.
TEST_F(Treatment_Hand, ScriptedPlayFromSoapToTheResultScene) {
  std::vector<int> drawn[2];
  const unsigned seeds[2] = {5, 11};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("seed " + std::to_string(seeds[run]));
    driver().store()->setBoolForKey(H::kUnlockKey, false);
    driver().runScene(engine::Scene::create());
    driver().step(3);
    const engine::Counters before = engine::counters();
    const int cheers = effects("cheer.mp3");
    ASSERT_NE(open(2, run == 1, seeds[run]), nullptr);
    for (Node* n : hand_->getLongNails()) drawn[run].push_back(n->getTag());
    EXPECT_NE(driver().findByPicture("hand_body_hand_2.png"), nullptr);
    EXPECT_NE(driver().findByPicture("ui_bg_5.jpg"), nullptr);
    EXPECT_FLOAT_EQ(tool(H::kTowel)->getScale(), 0.8f);
    for (int step = H::kMilk; step < H::kStepCount; ++step) {
      if (step >= H::kRemover || step == H::kMilk) {
        EXPECT_GT(TestDriver::worldPosition(tool(step)).x, kSizeDevice.width) << step;
      }
    }
    for (Node* grey : std::vector<Node*>{tool(1), tool(3), tool(4), tool(7), tool(8),
                                         hand_->getRemoverBottle(), hand_->getPolishBottle()}) {
      EXPECT_EQ(grey->getColor(), engine::Color3B(50, 50, 50));
    }
    EXPECT_FALSE(picksUp(H::kShower));  // only the soap can be dragged first
    EXPECT_FALSE(hand_->getDoneButton()->isVisible());
    EXPECT_EQ(hand_->getVideoBadge()->isVisible(), run == 0);

    playToLotion(run == 0 ? Video::kAtItsTurn : Video::kKeyAtEntry);
    if (run == 0) {
      EXPECT_TRUE(hand_->getDoneButton()->isVisible());
      EXPECT_EQ(hand_->getPromptFinger(), nullptr);  // a locked lotion shows no finger
      engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL");
    }
    EXPECT_FALSE(hand_->getDoneButton()->isVisible());
    EXPECT_TRUE(ScenePlayer::pulses(tool(H::kLotion)));
    playLotion();
    EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 5);
    EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_5_PASSED_2"));
    EXPECT_FALSE(driver().store()->getBoolForKey("LEVEL_5_PASSED_1"));
    EXPECT_EQ(effects("cheer.mp3"), cheers + 1);
    EXPECT_EQ(effects("babylaugh.mp3") + effects("babycry.mp3"), 0);
    EXPECT_EQ(driver().findByPicture("foot_tool_yu_1.png"), nullptr);
    EXPECT_EQ(driver().findByPicture("note/duigou.png"), nullptr);

    Node* body = hand_->getBodyNode();
    Node* handPic = hand_->getHand();
    const Vec2 bodyAt = TestDriver::worldPosition(body);
    const Vec2 handAt = TestDriver::worldPosition(handPic);
    // The scene id and the level are written again when the balloons have gone.
    GameSharedService::getGameInstance()->setSceneId(0);
    ASSERT_GT(player().framesUntil([&] { return driver().findByClass<ZOL_DisplayScene>() != nullptr; }, 600),
              0);
    driver().step();
    auto* result = driver().findByClass<ZOL_DisplayScene>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(driver().findByClass<H>(), nullptr);
    EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 5);
    EXPECT_EQ(body->getParent(), result->getDisplayNode());
    EXPECT_TRUE(near(TestDriver::worldPosition(body), bodyAt));
    EXPECT_TRUE(near(TestDriver::worldPosition(handPic), handAt));
    int running = 0;
    body->walkInDrawOrder([&](Node* n) { running += static_cast<int>(n->getNumberOfRunningActions()); });
    EXPECT_EQ(running, 0);

    driver().runScene(engine::Scene::create());
    driver().step(3);
    EXPECT_EQ(engine::counters().liveNodes, before.liveNodes);
    EXPECT_EQ(engine::counters().liveListeners, before.liveListeners);
    EXPECT_EQ(engine::counters().liveTimers, before.liveTimers);
  }
  EXPECT_NE(drawn[0], drawn[1]);
}

// The locked lotion by when its video completes: the key already true at entry, a video before its
// turn, none at all (the done button ends the level at once, without balloons).
TEST_F(Treatment_Hand, LockedLotionByWhenTheVideoCompletes) {
  for (Video video : {Video::kKeyAtEntry, Video::kBeforeItsTurn, Video::kNever}) {
    SCOPED_TRACE(static_cast<int>(video));
    driver().store()->setBoolForKey(H::kUnlockKey, false);
    ASSERT_NE(open(3, video == Video::kKeyAtEntry), nullptr);
    EXPECT_EQ(hand_->getVideoBadge()->isVisible(), video != Video::kKeyAtEntry);
    playToLotion(video);
    VQTouchableSprite* lotion = tool(H::kLotion);
    const int asked = driver().java().callCount("loadRewardedVideo");
    player().grab(lotion);
    player().release();
    if (video == Video::kNever) {
      EXPECT_EQ(driver().java().callCount("loadRewardedVideo"), asked + 1);
      EXPECT_EQ(tip(), nullptr);
      ASSERT_TRUE(hand_->getDoneButton()->isVisible());
      EXPECT_TRUE(hand_->getDoneArrow()->isVisible());
      Node* body = hand_->getBodyNode();
      const Vec2 bodyAt = TestDriver::worldPosition(body);
      driver().tap(hand_->getDoneButton());
      driver().step();
      auto* result = driver().findByClass<ZOL_DisplayScene>();
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(body->getParent(), result->getDisplayNode());
      EXPECT_TRUE(near(TestDriver::worldPosition(body), bodyAt));
      EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_5_PASSED_3"));
      EXPECT_FALSE(driver().store()->getBoolForKey(H::kUnlockKey));
      driver().stepSeconds(2.0);
      EXPECT_EQ(driver().findByClass<UI_CheerfulBalloon>(), nullptr);
      continue;
    }
    // A tap asks for nothing once the key is true; the lotion was touchable from its turn on.
    EXPECT_EQ(driver().java().callCount("loadRewardedVideo"), asked);
    EXPECT_FALSE(hand_->getDoneButton()->isVisible());
    EXPECT_TRUE(driver().reloadStore()->getBoolForKey(H::kUnlockKey));
    driver().stepSeconds(0.4);
    playLotion();
    EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_5_PASSED_3"));
    driver().runScene(engine::Scene::create());
    driver().step(2);
  }
}

// A trip to the catalogue while the first blob waits for its smear: entry with the key true must
// not switch the lotion on again (a third blob would never be smeared), and the level completes.
TEST_F(Treatment_Hand, CatalogueTripDuringTheSmearKeepsTheLotionOff) {
  GameApplication::installRoutes();
  ASSERT_NE(open(1, true), nullptr);
  playToLotion(Video::kKeyAtEntry);
  dropLotion(0);
  dropLotion(1);
  ASSERT_EQ(hand_->getLotionStage(), 2);
  const int inmobi = static_cast<int>(driver().java().callsTo("showInmobi").size());
  driver().tap(driver().findByPicture("common/ui_gift.png"));
  driver().step(3);
  ASSERT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  engine::Director::getInstance()->popScene();
  driver().step(2);
  ASSERT_EQ(driver().findByClass<H>(), hand_);
  EXPECT_GT(static_cast<int>(driver().java().callsTo("showInmobi").size()), inmobi);
  EXPECT_FALSE(picksUp(H::kLotion));
  ASSERT_NE(hand_->getPromptFinger(), nullptr);
  smear(0);
  smear(1);
  EXPECT_NEAR(player().framesUntil([&] { return driver().findByClass<UI_CheerfulBalloon>() != nullptr; }),
              132 - 1, kSlack);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_5_PASSED_1"));
}

// The shower and the towel released with targets left: the shower leaves fresh drops and stays
// active, its next pick-up fades them; the towel comes home touchable and the step waits.
TEST_F(Treatment_Hand, ShowerAndTowelReleasedWithTargetsLeftStayActive) {
  ASSERT_NE(open(2, false), nullptr);
  playSoap();
  driver().stepSeconds(1.0);
  VQTouchableSprite* shower = tool(H::kShower);
  auto drop = [&](int i) {
    return dynamic_cast<ZOL_Element*>(hand_->getHand()->getChildByTag(H::kDropTagBase + i));
  };
  EXPECT_EQ(drop(0), nullptr);  // the first pick-up finds no drops
  hands().take(H::kShower);
  hands().bringOnto(TestDriver::worldCenter(hand_->getFoamList().front()));
  ASSERT_FALSE(hand_->getFoamList().empty());
  player().release();
  for (int i = 0; i < 3; ++i) ASSERT_NE(drop(i), nullptr);
  EXPECT_NEAR(hands().framesUntilHome(), 18 - 1, kSlack);
  EXPECT_EQ(TestDriver::pictureOf(shower), "face_xzt_sg.png");
  EXPECT_TRUE(hand_->isStepPending(H::kShower));
  hands().take(H::kShower);  // still the active tool; the drops fade in 0.3 s
  EXPECT_EQ(tipPicture(), "tst_ts_40.png");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(drop(i)->getShow());
  driver().stepSeconds(0.35);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(drop(i)->getOpacity(), 0);
  while (!hand_->getFoamList().empty()) {
    hands().bringOnto(TestDriver::worldCenter(hand_->getFoamList().front()));
  }
  player().release();
  EXPECT_FALSE(hand_->isStepPending(H::kShower));
  driver().stepSeconds(0.4);
  playMilk();

  driver().stepSeconds(1.0);
  hands().take(H::kTowel);
  for (int i = 0; i < 2; ++i) {
    hands().bringOnto(TestDriver::worldCenter(hand_->getHand()->getChildByTag(H::kStainTagBase + i)));
  }
  player().release();
  EXPECT_NEAR(hands().framesUntilHome(), 18 - 1, kSlack);
  EXPECT_TRUE(hand_->anyStainShown());
  EXPECT_TRUE(hand_->isStepPending(H::kTowel));
  playTowel();
}

// A soap drop away from the drop point: no foam, no use counted, the same point next time.
TEST_F(Treatment_Hand, SoapDroppedAwayFromTheDropPointCountsNothing) {
  ASSERT_NE(open(1, false), nullptr);
  hands().take(H::kSoap);
  const Vec2 marker = hand_->getDropMarker()->getPosition();
  hands().bringOnto(hands().dropPoint() + Vec2(60, 0));
  player().release();
  EXPECT_NEAR(hands().framesUntilHome(), 18 - 1, kSlack);
  EXPECT_TRUE(hand_->getFoamList().empty());
  EXPECT_EQ(hand_->getSoapUseCount(), 0);
  hands().take(H::kSoap);
  EXPECT_TRUE(near(hand_->getDropMarker()->getPosition(), marker));
  EXPECT_EQ(arrows(), 1);
  player().release();
}

// The long-nail draw: exactly one draw per nail but nail 2 while fewer than four are long, in nail
// order, so the same seed gives the same hand; nail 2 is always long, never more than four.
TEST_F(Treatment_Hand, LongNailDrawAndHandPictureByClient) {
  const struct {
    int client;
    const char* picture;
  } kClients[] = {{1, "hand_body_hand_1.png"},
                  {2, "hand_body_hand_2.png"},
                  {3, "hand_body_hand_1.png"},
                  {4, "hand_body_hand_3.png"},
                  {0, "hand_body_hand_1.png"}};
  for (const auto& c : kClients) {
    for (unsigned seed : {1u, 2u, 3u, 99u, 12345u}) {
      SCOPED_TRACE("client " + std::to_string(c.client) + " seed " + std::to_string(seed));
      engine::Random::instance().seed(seed);
      std::vector<int> expected;
      for (int i = 0; i < 10; ++i) {
        if (expected.size() >= 4) break;
        if (i == 2 || engine::random() % 10 < 4) expected.push_back(101 + i);
      }
      const long next = engine::random();
      ASSERT_NE(open(c.client, false, seed), nullptr);
      EXPECT_EQ(TestDriver::pictureOf(hand_->getHand()), c.picture);
      std::vector<int> tags;
      for (Node* n : hand_->getLongNails()) tags.push_back(n->getTag());
      EXPECT_EQ(tags, expected);
      EXPECT_NE(std::find(tags.begin(), tags.end(), 103), tags.end());
      EXPECT_EQ(engine::random(), next);  // the set-up drew nothing more
      for (Node* n : hand_->getNails()) {
        const bool isLong = std::find(tags.begin(), tags.end(), n->getTag()) != tags.end();
        const int i = n->getTag() - 101;
        const std::string role = isLong ? "_1.png" : "_2.png";
        EXPECT_EQ(TestDriver::pictureOf(n), i < 5 ? "hand_problem_zszj" + std::to_string(i + 1) + role
                                                  : "hand_problem_yszj" + std::to_string(i - 4) + role);
      }
    }
  }
}

// The members no flow reaches: on this scene the face, the notebook and its entries never exist,
// so each does nothing rather than touch them; the notebook ticks are bounded by the desk.
TEST_F(Treatment_Hand, MembersOutsideThePlayFlowCheckWhatTheyTouch) {
  ASSERT_NE(open(4, false), nullptr);
  hand_->playBoySmile();
  hand_->boyupdateLook();
  hand_->boyOpenMouth();
  hand_->playBoyEatAnimation();
  hand_->boyCloseEye();
  hand_->playBoyZhaYanAnimation(0);
  hand_->bookItemClickCallback(nullptr);
  hand_->bookActionCallback(nullptr);
  EXPECT_TRUE(driver().logContains("no tool notebook"));
  for (int step : {-1, 9, 1000}) hand_->bookPlayAnimation(step);
  EXPECT_TRUE(driver().logContains("no notebook entry for step 9"));
  hand_->bookPlayAnimation(3);
  hand_->bookPlayAnimation(3);
  EXPECT_TRUE(hand_->getToolUsed()[3]);
  EXPECT_FALSE(hand_->checkToolUsedFinish());
  hand_->okCongratulationsAlert();
  driver().stepSeconds(5.0);
  EXPECT_EQ(effects("babylaugh.mp3"), 0);
  EXPECT_EQ(driver().findByPicture("note/duigou.png"), nullptr);

  hand_->setAllToolsTouchEnableWithOut(true, tool(H::kShower));
  EXPECT_TRUE(picksUp(H::kTowel));
  EXPECT_FALSE(picksUp(H::kShower));
  EXPECT_FALSE(hand_->isTouchEnabled());

  hand_->initFish();
  EXPECT_EQ(driver().findAllByPicture("foot_tool_yu_1.png").size() +
                driver().findAllByPicture("foot_tool_yu_2.png").size(),
            5u);
  hand_->onToolBarClickSkipCoins();
  EXPECT_EQ(effects("sub_button.wav"), 1);
}

// As the game enters it for a new player (client 1, the lotion locked): the level intro's start,
// then the player's whole play, the lotion's video watched at its turn, into the result scene.
TEST_F(Treatment_Hand, EnteredFromTheIntroIsPlayedToTheResultScene) {
  GameApplication game;
  ASSERT_TRUE(LevelIntroEntry::open<H>(driver(), 5));
  EXPECT_FALSE(driver().store()->getBoolForKey(H::kUnlockKey));
  ASSERT_NE(hands().attach(), nullptr);
  ASSERT_TRUE(hands().playToResult());
  EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_5_PASSED_1"));
}

// A tool that stops taking the touch at its turn: its step stops, false, with the step named.
TEST_F(Treatment_Hand, PlayerNamesTheStepThatStalls) {
  ASSERT_NE(open(1, false), nullptr);
  ASSERT_TRUE(hands().playSoap());
  tool(H::kShower)->setTouchEnabled(false);  // at its turn
  bool played = true;
  EXPECT_NONFATAL_FAILURE(played = hands().playShower(), "the shower stalled");
  EXPECT_FALSE(played);
  EXPECT_EQ(driver().findByClass<ZOL_DisplayScene>(), nullptr);
}

}  // namespace
