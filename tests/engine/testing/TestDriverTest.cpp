// The test driver itself: input at design points lands on the node there, finding by picture,
// the store reload, the captured log and stepping until work of another thread has arrived.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"

using namespace engine;
using engine::test::DriverOptions;

namespace {

// Each test acts through the fixture's driver and then checks what the engine reports: touches
// received, stored values, log text or the frame count. The options below give the driver its
// placeholder picture and frame size. Several tests depend on order: a scene must be running
// before a tap, a flush must come before a reload, and frames must be stepped before work handed
// over by another thread shows up.
class Engine_TestDriver : public engine::test::EngineTest {
 protected:
  DriverOptions driverOptions() const override {
    DriverOptions o;
    // After the remark line, the entry gives a name and a size, so creating a sprite from
    // driver_tile.png succeeds in the tests below.
    o.placeholders = "# test pictures\ndriver_tile.png 40x40";
    o.frameSize = Size(320, 480);  // half the design size: input must still land in design points
    return o;
  }
};

TEST_F(Engine_TestDriver, TapOnAFoundNodeReachesItsListener) {
  Director* d = Director::getInstance();
  d->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
  Scene* scene = Scene::create();
  Sprite* tile = Sprite::create("driver_tile.png");
  ASSERT_NE(tile, nullptr);
  tile->setPosition(500, 100);
  scene->addChild(tile);
  std::vector<Vec2> touched;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch* t, Event*) {
    touched.push_back(t->getLocation());
    return true;
  };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, tile);
  driver().runScene(scene);

  Node* found = driver().findByPicture("driver_tile.png");
  ASSERT_EQ(found, tile);
  driver().tap(found);
  // This must be an assertion that stops the test, because the next lines index the first element.
  ASSERT_EQ(touched.size(), 1u);
  // With 640 design points across 320 pixels, rounding to a pixel can shift a touch by up to 2
  // points; the extra 0.1 leaves room for float error.
  EXPECT_NEAR(touched[0].x, 500, 2.1);  // a view pixel is two design points here
  EXPECT_NEAR(touched[0].y, 100, 2.1);
  EXPECT_EQ(driver().frame().width(), 320);
}

TEST_F(Engine_TestDriver, StoreLivesInTheTemporaryDirectoryAndSurvivesAReloadOnlyWhenFlushed) {
  UserDefault* store = driver().store();
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // path begins with the writable folder.
  EXPECT_EQ(store->filePath().rfind(driver().writablePath(), 0), 0u);
  store->setIntegerForKey("kept", 3);
  store->flush();
  store->setIntegerForKey("lost", 4);
  store = driver().reloadStore();
  EXPECT_EQ(store->getIntegerForKey("kept"), 3);
  // The default of -1 tells a missing key apart from the unflushed 4.
  EXPECT_EQ(store->getIntegerForKey("lost", -1), -1);
}

TEST_F(Engine_TestDriver, PicturesOfItsOwnLiveInTheSessionsFolderOutsideTheWritableOne) {
  EXPECT_EQ(driver().assetRoot().rfind(driver().writablePath(), 0), std::string::npos);
  EXPECT_NE(Sprite::create("driver_tile.png"), nullptr);
}

TEST_F(Engine_TestDriver, LogIsCapturedAndAMissingPictureIsNamed) {
  EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
  EXPECT_TRUE(driver().logContains("nowhere.png"));
}

}  // namespace

namespace {

TEST_F(Engine_TestDriver, StepUntilRunsFramesUntilWorkOfAnotherThreadHasArrived) {
  Director* director = Director::getInstance();
  bool arrived = false;
  std::thread worker([director, &arrived] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The worker only queues the closure; the flag is written while frames are stepped, on the
    // thread that also reads it, so a plain bool is enough.
    director->performOnEngineThread([&arrived] { arrived = true; });
  });
  const unsigned long before = director->getTotalFrames();
  // A non-fatal check, so that a timeout still reaches the join; destroying a joinable thread
  // would end the process.
  EXPECT_TRUE(driver().stepUntil([&arrived] { return arrived; }, 5));
  worker.join();
  EXPECT_TRUE(arrived);
  EXPECT_GT(director->getTotalFrames(), before) << "the hand-off needs frames to arrive";
}

TEST_F(Engine_TestDriver, StepUntilRunsNoFrameWhenDoneAndGivesUpAtTheDeadline) {
  Director* director = Director::getInstance();
  unsigned long before = director->getTotalFrames();
  // The condition already holds, so it has to be tested before the first frame for the count to
  // stay unchanged.
  EXPECT_TRUE(driver().stepUntil([] { return true; }, 5));
  EXPECT_EQ(director->getTotalFrames(), before);

  const auto start = std::chrono::steady_clock::now();
  // The limit is in seconds: 0.05 is the 50 ms checked next.
  EXPECT_FALSE(driver().stepUntil([] { return false; }, 0.05));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_GT(director->getTotalFrames(), before);
}

}  // namespace
