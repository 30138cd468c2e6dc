// The test driver itself: input at design points lands on the node there, finding by picture,
// the store reload and the captured log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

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

class Engine_TestDriver : public engine::test::EngineTest {
 protected:
  DriverOptions driverOptions() const override {
    DriverOptions o;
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
  ASSERT_EQ(touched.size(), 1u);
  EXPECT_NEAR(touched[0].x, 500, 2.1);  // a view pixel is two design points here
  EXPECT_NEAR(touched[0].y, 100, 2.1);
  EXPECT_EQ(driver().frame().width(), 320);
}

TEST_F(Engine_TestDriver, StoreLivesInTheTemporaryDirectoryAndSurvivesAReloadOnlyWhenFlushed) {
  UserDefault* store = driver().store();
  EXPECT_EQ(store->filePath().rfind(driver().writablePath(), 0), 0u);
  store->setIntegerForKey("kept", 3);
  store->flush();
  store->setIntegerForKey("lost", 4);
  store = driver().reloadStore();
  EXPECT_EQ(store->getIntegerForKey("kept"), 3);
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
