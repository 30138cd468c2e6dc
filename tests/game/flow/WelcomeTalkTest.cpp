// The welcome talk over a stand-in hall: the client slides in, the bubble grows, a tap sends
// everything out and the hall is told once. At 60 frames a second 0.3 s is 18 frames.
#include <gtest/gtest.h>

#include <string>

#include "app/toolkit/QZPopLayer.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"
#include "flow/ZOL_WelcomePlepleTalk.h"

namespace {

using engine::Vec2;
using engine::test::TestDriver;

// Positions and scales come out of per-frame float steps, so they are compared within a thousandth
// instead of exactly.
constexpr float kTol = 1e-3f;
constexpr int kSlideFrames = 18;

// The hall's part: counts reports, and counts touches that reach the map under the talk.
class HallStandIn : public engine::Layer, public ZOL_WelcomePlepleTalkDelegate {
 public:
  static HallStandIn* create() {
    // The new layer is autoreleased, so it must be added to a parent before the pool drains or it
    // is gone.
    return engine::createAutoreleased<HallStandIn>([](HallStandIn* h) { return h->init(); });
  }
  bool init() override {
    if (!engine::Layer::init()) return false;
    // Without this the layer would receive no touches, and every check that touchesOnMap is 0
    // would pass for nothing.
    setTouchEnabled(true);
    return true;
  }
  // Counted when the finger goes down, so even a touch that is never lifted shows up. Returning
  // true claims the touch.
  bool onTouchBegan(engine::Touch*, engine::Event*) override {
    ++touchesOnMap;
    return true;
  }
  // A count and not a flag, so that a second report can be seen.
  void closeLevelTipAlert() override { ++reports; }

  int reports = 0;
  int touchesOnMap = 0;
};

class Flow_WelcomeTalk : public engine::test::EngineTest {
 protected:
  // The scene and the hall are held by plain pointers. No frame is stepped before the scene is
  // run, so the pool can't drain while nothing else owns them.
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = engine::Scene::create();
    hall_ = HallStandIn::create();
    scene_->addChild(hall_);
    driver().runScene(scene_);
  }

  // A talk on the hall's talk layer, kept alive past its removal so the test can look at it.
  engine::RefPtr<ZOL_WelcomePlepleTalk> showTalk(int client, bool welcome, bool key,
                                                 bool withDelegate = true) {
    ZOL_WelcomePlepleTalk* talk = ZOL_WelcomePlepleTalk::create(client, welcome, key);
    // Creation gives null when the client has no picture; tests assert on the result before using
    // it.
    if (talk == nullptr) return nullptr;
    hall_->addChild(talk, 20);
    if (withDelegate) talk->setWelcomePlepleTalkDelegate(hall_);
    return talk;
  }

  // Steps until the client has arrived and the bubble has grown.
  void waitShown() { driver().step(2 * kSlideFrames + 2); }

  // The dimmer is the pop layer's only child.
  const engine::Node* dimmerOf(const ZOL_WelcomePlepleTalk* talk) {
    // Null when the pop layer is empty, so callers check before reading the opacity.
    const auto& children = talk->getPopLayer()->getChildren();
    return children.empty() ? nullptr : children.front();
  }

  engine::Scene* scene_ = nullptr;
  HallStandIn* hall_ = nullptr;
};

TEST_F(Flow_WelcomeTalk, ShowsClientAndTextOfItsRole) {
  struct Case {
    int client;
    bool welcome;
    bool key;
    const char* text;
    float textX;  // fraction of the bubble's width
  };
  // Without a key, the welcome flag picks the first or the second text. With a key, the third text
  // is shown whatever the flag says, and it is centred at 0.5 instead of 0.55.
  const Case cases[] = {
      {1, true, false, "ui_dhk_1.png", 0.55f},
      {3, false, false, "ui_dhk_2.png", 0.55f},
      {2, true, true, "ui_dhk_3.png", 0.5f},
      {4, false, true, "ui_dhk_3.png", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" client ") + std::to_string(c.client));
    auto talk = showTalk(c.client, c.welcome, c.key);
    ASSERT_NE(talk.get(), nullptr);
    EXPECT_EQ(TestDriver::pictureOf(talk->getClientSprite()), "ui_body_" + std::to_string(c.client) + ".png");
    ASSERT_NE(talk->getTextSprite(), nullptr);
    EXPECT_EQ(TestDriver::pictureOf(talk->getTextSprite()), c.text);
    EXPECT_EQ(talk->getTextSprite()->getParent(), talk->getBubbleSprite());
    const engine::Size bubble = talk->getBubbleSprite()->getContentSize();
    EXPECT_NEAR(talk->getTextSprite()->getPosition().x, c.textX * bubble.width, kTol);
    EXPECT_NEAR(talk->getTextSprite()->getPosition().y, 0.5f * bubble.height, kTol);
    EXPECT_EQ(talk->getKeySprite() != nullptr, c.key);
    EXPECT_EQ(driver().findByPicture("ui_key.png") != nullptr, c.key);
    // The hall is shared by all cases. A talk left in place would still be found by the picture
    // search of the next one.
    talk->removeFromParentAndCleanup(true);
  }
}

// Follows the entrance through its two halves, at frames 0, 9, 18, 27 and 37. The last step has
// one frame to spare, so that the final scale has been set.
TEST_F(Flow_WelcomeTalk, SlidesInThenGrowsTheBubble) {
  auto talk = showTalk(1, true, false);
  ASSERT_NE(talk.get(), nullptr);
  engine::Sprite* client = talk->getClientSprite();
  engine::Sprite* bubble = talk->getBubbleSprite();
  // Starts outside the screen on the left. The bubble is at its final place from the beginning and
  // only its scale changes.
  EXPECT_NEAR(client->getPosition().x, -320.f, kTol);
  EXPECT_NEAR(client->getPosition().y, 10.f, kTol);
  EXPECT_NEAR(bubble->getPosition().x, 260.f, kTol);
  EXPECT_NEAR(bubble->getPosition().y, 274.f, kTol);
  EXPECT_NEAR(bubble->getScale(), 0.f, kTol);
  const engine::Node* dimmer = dimmerOf(talk.get());
  ASSERT_NE(dimmer, nullptr);
  EXPECT_EQ(dimmer->getOpacity(), 0);

  driver().step(kSlideFrames / 2);
  EXPECT_GT(client->getPosition().x, -320.f);
  EXPECT_LT(client->getPosition().x, 198.f);
  EXPECT_NEAR(bubble->getScale(), 0.f, kTol);  // waits for the client

  driver().step(kSlideFrames / 2);
  EXPECT_NEAR(client->getPosition().x, 198.f, kTol);
  EXPECT_NEAR(client->getPosition().y, 0.f, kTol);
  // The dimmer reaches its full value in the same 18 frames as the client's slide.
  EXPECT_EQ(dimmer->getOpacity(), 150);

  driver().step(kSlideFrames / 2);
  // Frame 27 is the middle of the growth. The wide limits accept any easing curve.
  EXPECT_GT(bubble->getScale(), 0.1f);
  EXPECT_LT(bubble->getScale(), 0.9f);
  driver().step(kSlideFrames / 2 + 1);
  EXPECT_NEAR(bubble->getScale(), 1.f, kTol);
  EXPECT_TRUE(talk->isTouchEnabled());
  EXPECT_EQ(hall_->reports, 0);
  EXPECT_NE(talk->getParent(), nullptr);  // waits for a tap
}

TEST_F(Flow_WelcomeTalk, TapSlidesClientOutThenReportsOnceAndClears) {
  auto talk = showTalk(2, true, false);
  ASSERT_NE(talk.get(), nullptr);
  waitShown();
  engine::Sprite* client = talk->getClientSprite();

  driver().tap(TestDriver::worldCenter(client));
  EXPECT_EQ(hall_->touchesOnMap, 0);
  driver().step(kSlideFrames / 2);
  EXPECT_LT(client->getPosition().x, 198.f);
  // The bubble shrinks while the client leaves, not after it as on the way in.
  EXPECT_LT(talk->getBubbleSprite()->getScale(), 1.f);
  EXPECT_EQ(hall_->reports, 0);
  EXPECT_NE(talk->getParent(), nullptr);

  // About 20 frames after the tap: the 18 of the exit and two to spare for its start and the
  // report.
  driver().step(kSlideFrames / 2 + 2);
  // The talk has left the scene by now, but the RefPtr still holds it, and so its client sprite
  // can be read.
  EXPECT_NEAR(client->getPosition().x, -320.f, kTol);
  EXPECT_EQ(hall_->reports, 1);
  EXPECT_EQ(talk->getParent(), nullptr);
  EXPECT_EQ(driver().findByClass<ZOL_WelcomePlepleTalk>(), nullptr);
  EXPECT_EQ(driver().findByClass<QZUI::QZPopLayer>(), nullptr);  // the dimmer went with it
  EXPECT_EQ(driver().findByPicture("ui_body_2.png"), nullptr);

  // Waits well past the exit, in case something still scheduled reports a second time.
  driver().stepSeconds(1.5);
  EXPECT_EQ(hall_->reports, 1);
  driver().tap(Vec2(320, 480));
  EXPECT_EQ(hall_->touchesOnMap, 1);  // the map answers again
}

TEST_F(Flow_WelcomeTalk, ReportsAfterTheSlideOutNotBefore) {
  auto talk = showTalk(1, true, false);
  ASSERT_NE(talk.get(), nullptr);
  waitShown();
  driver().tap(Vec2(600, 900));  // anywhere, not only on the figures
  int frames = 0;
  // The limit of 120 frames, 2 s, turns a talk that never reports into a failed check instead of
  // an endless loop.
  while (hall_->reports == 0 && frames < 120) {
    driver().step();
    ++frames;
  }
  EXPECT_EQ(hall_->reports, 1);
  // The exit starts one frame after the tap and lasts 0.3 s.
  EXPECT_GE(frames, kSlideFrames);
  // With 18 frames of exit, a report in frame 18, 19 or 20 is accepted.
  EXPECT_LE(frames, kSlideFrames + 2);
}

TEST_F(Flow_WelcomeTalk, KeyGrowsWithBubbleAndFliesTowardItsTarget) {
  auto talk = showTalk(3, true, true);
  ASSERT_NE(talk.get(), nullptr);
  // Held by reference, because the talk drops its key when it is removed and the sprite is read
  // after that.
  engine::RefPtr<engine::Sprite> key = talk->getKeySprite();
  ASSERT_NE(key.get(), nullptr);
  const engine::Size bubble = talk->getBubbleSprite()->getContentSize();
  // The key's place depends on the bubble's picture: a bubble 400 wide would put it at x = 265 +
  // 320 = 585.
  const Vec2 start(265 + 0.8f * bubble.width, 174);
  EXPECT_NEAR(key->getPosition().x, start.x, kTol);
  EXPECT_NEAR(key->getPosition().y, start.y, kTol);
  EXPECT_NEAR(key->getScale(), 0.f, kTol);
  const Vec2 target(40, 900);
  // Set before the tap, since the flight starts with the exit.
  talk->setKeyMovePosition(target);

  driver().step(kSlideFrames);
  // After 18 frames only the client has arrived; the key waits with the bubble.
  EXPECT_NEAR(key->getScale(), 0.f, kTol);
  driver().step(kSlideFrames / 2);
  EXPECT_NEAR(key->getScale(), talk->getBubbleSprite()->getScale(), kTol);
  driver().step(kSlideFrames / 2 + 2);
  EXPECT_NEAR(key->getScale(), 1.f, kTol);

  driver().tap(TestDriver::worldCenter(key.get()));
  driver().step(kSlideFrames / 2);
  // Half-way through the exit the key is shrinking and moving at once, and is still a child of the
  // talk.
  EXPECT_LT(key->getScale(), 1.f);
  EXPECT_GT(key->getScale(), 0.f);
  EXPECT_LT(key->getPosition().x, start.x);  // heading for the target
  EXPECT_GT(key->getPosition().y, start.y);
  EXPECT_EQ(key->getParent(), talk.get());

  driver().step(kSlideFrames / 2 + 2);
  EXPECT_EQ(hall_->reports, 1);
  EXPECT_EQ(key->getParent(), nullptr);  // removed with the talk, long before its 1 s flight ends
  EXPECT_EQ(talk->getKeySprite(), nullptr);
  // The exit removes the talk after 0.3 s of a 1 s flight, so the key never shrinks to nothing.
  EXPECT_GT(key->getScale(), 0.f);
  EXPECT_EQ(driver().findByPicture("ui_key.png"), nullptr);
}

TEST_F(Flow_WelcomeTalk, TapsDuringSlideInOrInQuickSuccessionReportOnce) {
  struct Case {
    const char* name;
    int framesBeforeTap;
    int extraTaps;
    bool sameFrame;  // second finger down in the frame of the first
  };
  // Three frames is early in the slide-in, while 2 * 18 + 2 = 38 frames is a fully shown talk.
  // Whichever way the taps fall, each case must end in one report.
  const Case cases[] = {
      {"during slide-in", 3, 0, false},
      {"two quick taps", 2 * kSlideFrames + 2, 1, false},
      {"tap during exit", 2 * kSlideFrames + 2, 1, false},
      {"two fingers", 2 * kSlideFrames + 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the reports start again for each case. The touches on the map must stay at 0 through
    // all of them.
    hall_->reports = 0;
    auto talk = showTalk(1, true, false);
    ASSERT_NE(talk.get(), nullptr);
    driver().step(c.framesBeforeTap);
    if (c.sameFrame) {
      // Both fingers go down before either is lifted and with no frame stepped here, so the second
      // arrives before the exit has run.
      driver().touchDown(Vec2(300, 400), 0);
      driver().touchDown(Vec2(500, 700), 1);
      driver().touchUp(Vec2(300, 400), 0);
      driver().touchUp(Vec2(500, 700), 1);
    } else {
      driver().tap(Vec2(300, 400));
    }
    // Nine of the exit's 18 frames, so the extra tap lands while everything is moving out.
    if (std::string(c.name) == "tap during exit") driver().step(kSlideFrames / 2);
    for (int i = 0; i < c.extraTaps; ++i) driver().tap(Vec2(320, 300));
    driver().stepSeconds(1.0);
    EXPECT_EQ(hall_->reports, 1);
    EXPECT_EQ(talk->getParent(), nullptr);
    EXPECT_EQ(hall_->touchesOnMap, 0);
  }
}

TEST_F(Flow_WelcomeTalk, HallCanStartTheExit) {
  auto talk = showTalk(4, false, false);
  ASSERT_NE(talk.get(), nullptr);
  waitShown();
  // The hall's own tap handling may start it in the frame the talk's tap does.
  talk->welcomePlepleCompleteCallBack();
  // A second call must not start another exit, or the hall would be told twice.
  talk->welcomePlepleCompleteCallBack();
  driver().step(kSlideFrames + 2);
  EXPECT_EQ(hall_->reports, 1);
  EXPECT_EQ(talk->getParent(), nullptr);
}

TEST_F(Flow_WelcomeTalk, TouchesNeverReachTheHallWhileShown) {
  auto talk = showTalk(1, true, true);
  ASSERT_NE(talk.get(), nullptr);
  // A full touch during the slide-in (it starts the exit), then taps during the exit.
  driver().touchDown(Vec2(10, 10));
  driver().touchMove(Vec2(30, 30));
  driver().touchUp(Vec2(30, 30));
  driver().tap(Vec2(630, 950));
  driver().tap(Vec2(320, 480));
  // The talk is still in place, which shows that the taps above fell within the exit and not after
  // it.
  EXPECT_NE(talk->getParent(), nullptr);
  EXPECT_EQ(hall_->touchesOnMap, 0);
  driver().stepSeconds(1.0);
  EXPECT_EQ(hall_->reports, 1);
  EXPECT_EQ(hall_->touchesOnMap, 0);
}

TEST_F(Flow_WelcomeTalk, WithoutDelegateStillClearsTheScreen) {
  auto talk = showTalk(1, true, false, false);
  ASSERT_NE(talk.get(), nullptr);
  waitShown();
  driver().tap(Vec2(320, 480));
  driver().stepSeconds(1.0);
  EXPECT_EQ(talk->getParent(), nullptr);
  // With nobody to report to, the talk logs the fact and still removes itself.
  EXPECT_TRUE(driver().logContains("without a delegate"));
  driver().tap(Vec2(320, 480));
  // The tap reaches the map, so neither the talk nor its dimmer is left to swallow touches.
  EXPECT_EQ(hall_->touchesOnMap, 1);
}

TEST_F(Flow_WelcomeTalk, MissingClientPictureGivesNoTalk) {
  // There is no picture for client 9. Creation fails as a whole instead of giving a talk without a
  // figure, and the log names the picture.
  EXPECT_EQ(ZOL_WelcomePlepleTalk::create(9, true, false), nullptr);
  EXPECT_TRUE(driver().logContains("ui_body_9.png"));
}

}  // namespace
