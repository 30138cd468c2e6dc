// The celebration balloons: the cheer, the four flights, the one end call and the touches kept
// from the scene below meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

namespace {

// Runs the balloon celebration in a live scene and checks its timing frame by frame, the single
// end call, and that the scene below gets no touches until then. The probe stands in as delegate
// and notes, at the moment of the call, the frame number and whether the pop layer is still there.
// The celebration holds one pop layer, which holds the balloons; the end call comes with the last
// balloon, and the pop layer goes after it. A delegate therefore has to be set before the flight
// ends.
class EndProbe final : public UI_CheerfulBalloonDelegate {
 public:
  explicit EndProbe(const int* frame = nullptr) : frame_(frame) {}
  void CheerfulBalloonActionEnd() override {
    ++calls;
    if (frame_ != nullptr) atFrame = *frame_;
    popLayerWasUp = celebration != nullptr && celebration->getChildrenCount() == 1;
  }
  int calls = 0;
  // Stays at -1 if the end call never comes or no frame counter was given.
  int atFrame = -1;
  bool popLayerWasUp = false;
  // Set by the test that wants the pop layer checked; while it is null, popLayerWasUp stays false.
  UI_CheerfulBalloon* celebration = nullptr;

 private:
  // Not owned. It points at the test's running loop counter, so the value is read at the moment of
  // the call, and the counter has to outlive the probe's use.
  const int* frame_;
};

// A treatment-like scene: a tool layer that claims every touch and a button over it.
class Flow_Balloons : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = engine::Scene::create();
    tool_ = engine::Layer::create();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The comparison holds for each touch, so the layer claims and swallows it while counting it.
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return ++toolBegan_ > 0; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  tool_);
    scene_->addChild(tool_);
    button_ = engine::MenuItemImage::create("common/ui_gift.png", "", [this](engine::Ref*) { ++presses_; });
    ASSERT_NE(button_, nullptr);
    // The menu is added after the tool layer and so gets touches first, which lets a button press
    // leave toolBegan_ alone.
    engine::Menu* menu = engine::Menu::createWithItem(button_);
    menu->setPosition(kSizeDevice.width / 2, kSizeDevice.height / 3);
    scene_->addChild(menu);
    driver().runScene(scene_);
  }

  // The balloons in table order, read before any has flown.
  static std::vector<engine::RefPtr<engine::Node>> balloonsOf(UI_CheerfulBalloon* c) {
    // The references keep the balloons alive after they leave the pop layer, so a test can still
    // ask a flown balloon for its parent.
    std::vector<engine::RefPtr<engine::Node>> out;
    // Any other structure than one pop layer gives an empty list, which the caller's size check
    // turns into a failure.
    auto* pop = c->getChildrenCount() == 1 ? dynamic_cast<QZUI::QZPopLayer*>(c->getChildren()[0]) : nullptr;
    if (pop == nullptr) return out;
    for (engine::Node* n : pop->getChildren()) out.push_back(n);
    return out;
  }

  engine::Scene* scene_ = nullptr;
  engine::Layer* tool_ = nullptr;
  engine::MenuItemImage* button_ = nullptr;
  int presses_ = 0;
  int toolBegan_ = 0;  // touches that reached the tool layer
};

// The first balloon to leave takes 1.3 s, two take 1.5 s and the last 1.7 s: 78, 90 and 102 frames
// at 60 a second. Only the last of them brings the end call.
TEST_F(Flow_Balloons, CheersAndFliesFourBalloonsThenTellsTheDelegateOnceAt1_7s) {
  const float w = kSizeDevice.width, h = kSizeDevice.height;
  const std::vector<std::string> before = driver().effectsPlayed();
  UI_CheerfulBalloon* celebration = UI_CheerfulBalloon::create();
  ASSERT_NE(celebration, nullptr);
  std::vector<std::string> after = driver().effectsPlayed();
  ASSERT_EQ(after.size(), before.size() + 1);  // at once, before it is on stage
  EXPECT_EQ(after.back(), "cheer.mp3");

  const std::vector<engine::RefPtr<engine::Node>> balloons = balloonsOf(celebration);
  ASSERT_EQ(balloons.size(), 4u);
  struct Expect {
    const char* picture;
    float x;
    int leavesAtFrame;  // 60 per second from entry
  };
  const Expect expected[] = {{"common/ui_qiqiu_1.png", 0.14f * w, 90},
                             {"common/ui_qiqiu_3.png", 0.35f * w, 90},
                             {"common/ui_qiqiu_5.png", 0.6f * w, 78},
                             {"common/ui_qiqiu_7.png", 0.86f * w, 102}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(driver().pictureOf(balloons[i].get()), expected[i].picture);
    // Anchored at the top centre, a balloon at y -100 has its upper edge 100 below the screen, so
    // it starts out of sight.
    EXPECT_EQ(balloons[i]->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_NEAR(balloons[i]->getPositionX(), expected[i].x, 1e-3);
    EXPECT_FLOAT_EQ(balloons[i]->getPositionY(), -100);
  }

  int frame = 0;
  EndProbe probe(&frame);
  probe.celebration = celebration;
  celebration->setCheerfulBalloonDelegate(&probe);
  scene_->addChild(celebration);
  int leftAt[4] = {-1, -1, -1, -1};
  float lastY[4] = {};
  bool animated[4] = {};
  // Runs well past frame 102, so a second end call would show up in the count.
  for (frame = 1; frame <= 150; ++frame) {
    driver().step(1);
    for (int i = 0; i < 4; ++i) {
      // Looked at after the step and noted only once, so the number is the first frame after which
      // the balloon has no parent.
      if (leftAt[i] < 0 && balloons[i]->getParent() == nullptr) leftAt[i] = frame;
      if (leftAt[i] < 0) {
        // Updated only while the balloon is still in its layer, which leaves the height from the
        // last frame before it was taken out.
        lastY[i] = balloons[i]->getPositionY();
        // The second picture of its loop shows from 0.1 s on.
        if (driver().pictureOf(balloons[i].get()) != expected[i].picture) animated[i] = true;
      }
    }
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(leftAt[i], expected[i].leavesAtFrame);
    EXPECT_TRUE(animated[i]);
    // Just below its end point, the lower edge at the top of the screen.
    EXPECT_GT(lastY[i], h);
    EXPECT_LE(lastY[i], h + balloons[i]->getContentSize().height);
  }
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.atFrame, 102);
  EXPECT_TRUE(probe.popLayerWasUp);  // told while the celebration still covers the scene
  // The pop layer is removed after the end call, but the celebration node itself stays in the
  // scene until someone else takes it out.
  EXPECT_EQ(celebration->getChildrenCount(), 0u);
  EXPECT_EQ(celebration->getParent(), scene_);
  EXPECT_EQ(driver().findByClass<QZUI::QZPopLayer>(), nullptr);
}

TEST_F(Flow_Balloons, NoTouchReachesTheSceneUntilTheEnd) {
  UI_CheerfulBalloon* celebration = UI_CheerfulBalloon::create();
  ASSERT_NE(celebration, nullptr);
  EndProbe probe;
  celebration->setCheerfulBalloonDelegate(&probe);
  scene_->addChild(celebration);

  const engine::Vec2 corners[] = {{5, 5}, {kSizeDevice.width - 5, kSizeDevice.height - 5}, {320, 480}};
  int frames = 0;
  // Taps the button and drags between the points round after round. Adding 7 moves the index on by
  // one each time, as 7 % 3 is 1, so each of the three points gets its turn as a start.
  while (probe.calls == 0 && frames < 100) {  // each input runs a frame
    driver().tap(button_);
    driver().drag(corners[frames % 3], corners[(frames + 1) % 3], 4);
    frames += 7;
  }
  EXPECT_EQ(presses_, 0);
  EXPECT_EQ(toolBegan_, 0);

  // More than the whole flight of 102 frames, so the end has come however many frames the inputs
  // really used.
  driver().step(120);
  ASSERT_EQ(probe.calls, 1);
  driver().tap(button_);
  EXPECT_EQ(presses_, 1);
  driver().tap(engine::Vec2(5, 5));
  // Just the tap in the corner counts: the button kept its own tap from the tool layer.
  EXPECT_EQ(toolBegan_, 1);
}

// The delegate is looked up when the flight ends, so one set in mid-flight replaces the earlier
// ones. At 1.0 s no balloon has finished; at 1.6 s those of 1.3 s and 1.5 s have, and the one of
// 1.7 s has not.
TEST_F(Flow_Balloons, OnlyTheLastDelegateSetIsTold) {
  UI_CheerfulBalloon* celebration = UI_CheerfulBalloon::create();
  ASSERT_NE(celebration, nullptr);
  EndProbe first, second, third;
  celebration->setCheerfulBalloonDelegate(&first);
  celebration->setCheerfulBalloonDelegate(&second);
  scene_->addChild(celebration);
  driver().stepSeconds(1.0);
  EXPECT_EQ(second.calls, 0);  // not on the first or the third balloon's end
  driver().stepSeconds(0.6);
  EXPECT_EQ(second.calls, 0);
  celebration->setCheerfulBalloonDelegate(&third);
  driver().stepSeconds(3);
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(third.calls, 1);
}

// Without a delegate the pop layer is not taken away at the end, so the scene stays blocked even
// though nothing is left to see. Whoever shows the celebration has to set a delegate to get the
// touches back.
TEST_F(Flow_Balloons, WithoutADelegateThePopLayerStaysAndKeepsBlocking) {
  UI_CheerfulBalloon* celebration = UI_CheerfulBalloon::create();
  ASSERT_NE(celebration, nullptr);
  scene_->addChild(celebration);
  driver().stepSeconds(3);
  ASSERT_EQ(celebration->getChildrenCount(), 1u);
  EXPECT_TRUE(celebration->getChildren()[0]->getChildren().empty());  // every balloon has gone
  driver().tap(button_);
  EXPECT_EQ(presses_, 0);
}

TEST_F(Flow_Balloons, RemovingItEarlyStopsTheFlightWithoutACall) {
  UI_CheerfulBalloon* celebration = UI_CheerfulBalloon::create();
  ASSERT_NE(celebration, nullptr);
  EndProbe probe;
  celebration->setCheerfulBalloonDelegate(&probe);
  scene_->addChild(celebration);
  driver().stepSeconds(1.0);
  // Taken out before the first balloon has finished. This must end the flights and the blocking
  // together, so the button works again and the delegate hears nothing.
  celebration->removeFromParent();
  driver().stepSeconds(3);
  EXPECT_EQ(probe.calls, 0);
  driver().tap(button_);
  EXPECT_EQ(presses_, 1);
}

// Balloon pictures that cannot be loaded: the flights keep their timing, so the level still ends.
class Flow_BalloonsWithoutPictures : public engine::test::EngineTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.placeholders = "# no balloons";
    o.draw = false;
    return o;
  }
};

TEST_F(Flow_BalloonsWithoutPictures, TheDelegateIsStillToldAt1_7s) {
  engine::Scene* scene = engine::Scene::create();
  driver().runScene(scene);
  UI_CheerfulBalloon* celebration = UI_CheerfulBalloon::create();
  ASSERT_NE(celebration, nullptr);
  EXPECT_TRUE(driver().logContains("common/ui_qiqiu_1.png"));
  EndProbe probe;
  celebration->setCheerfulBalloonDelegate(&probe);
  scene->addChild(celebration);
  // One frame short of the 102 that the flight takes with pictures, then one more: the call has to
  // come on the same frame, as the timing must not depend on what was loaded.
  driver().step(101);
  EXPECT_EQ(probe.calls, 0);
  driver().step(1);
  EXPECT_EQ(probe.calls, 1);
}

}  // namespace
