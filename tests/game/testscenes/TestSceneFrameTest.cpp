// The test scenes without a skeleton: each factory's scene holds only its layer, the age menu
// does nothing, and the label test as the first scene logs readings, ticks once a second and
// recolours every frame, with the seconds printed in full past 32 bits.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Device.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/MenuItem.h"
#include "testscenes/HelloWorld.h"
#include "testscenes/HelloWorld2.h"
#include "testscenes/LabelTest.h"
#include "testscenes/SpineTestA.h"
#include "testscenes/SpineTestB.h"
#include "testscenes/SpineTestC.h"
#include "testscenes/SpineTestD.h"
#include "testscenes/SpineTestE.h"
#include "testscenes/TestSceneCatalogue.h"

namespace {

using engine::test::TestDriver;

class TestScenes_Frame : public engine::test::EngineTest {
 protected:
  engine::Label* clock() { return driver().findByClass<engine::Label>(); }
  engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
};

// The count is checked before the first child is read, so an empty scene gives false instead of an
// access past the end. The cast also accepts a class derived from T.
template <class T>
bool holdsOnly(engine::Scene* scene) {
  return scene != nullptr && scene->getChildrenCount() == 1 &&
         dynamic_cast<T*>(scene->getChildren()[0]) != nullptr &&
         scene->getChildren()[0]->getLocalZOrder() == 0;
}

TEST_F(TestScenes_Frame, EveryFactoryGivesASceneOfItsLayerAloneThatCanBePushed) {
  EXPECT_TRUE(holdsOnly<HelloWorld>(HelloWorld::createScene()));
  EXPECT_TRUE(holdsOnly<LabelTest>(LabelTest::createScene()));
  EXPECT_TRUE(holdsOnly<HelloWorld2>(HelloWorld2::createScene()));
  EXPECT_TRUE(holdsOnly<SpineTestA>(SpineTestA::createScene()));
  EXPECT_TRUE(holdsOnly<SpineTestB>(SpineTestB::createScene()));
  EXPECT_TRUE(holdsOnly<SpineTestC>(SpineTestC::createScene()));
  EXPECT_TRUE(holdsOnly<SpineTestD>(SpineTestD::createScene()));
  EXPECT_TRUE(holdsOnly<SpineTestE>(SpineTestE::createScene()));
  driver().runScene(HelloWorld::createScene());
  engine::Director::getInstance()->pushScene(SpineTestC::createScene());
  // Frames run before the search so that the push has taken effect; the depth of 2 is HelloWorld's
  // scene with the pushed one on top.
  driver().step(2);
  EXPECT_EQ(engine::Director::getInstance()->getSceneStackDepth(), 2u);
  EXPECT_NE(driver().findByClass<SpineTestC>(), nullptr);
}

TEST_F(TestScenes_Frame, TheHostFindsEveryTestSceneByItsClassName) {
  const std::vector<std::string> names = TestSceneCatalogue::names();
  ASSERT_EQ(names.size(), 8u);
  for (const std::string& name : names) {
    engine::Scene* scene = TestSceneCatalogue::createScene(name);
    ASSERT_NE(scene, nullptr) << name;
    ASSERT_EQ(scene->getChildrenCount(), 1u) << name;
    const engine::Node* child = scene->getChildren()[0];
    // Dereferencing the pointer makes typeid report the class of the object itself, not Node. The
    // text depends on the compiler (GCC and Clang give "10HelloWorld" for HelloWorld), so the name
    // is searched for in it rather than compared whole.
    const std::string type = typeid(*child).name();
    EXPECT_NE(type.find(name), std::string::npos) << name << " made " << type;
  }
  EXPECT_EQ(TestSceneCatalogue::createScene("SpineTestF"), nullptr);
  EXPECT_EQ(TestSceneCatalogue::createScene(""), nullptr);
}

TEST_F(TestScenes_Frame, AgeButtonsCarryTheirAgesAndChangeNothing) {
  driver().runScene(HelloWorld::createScene());
  EXPECT_EQ(driver().java().callsTo("showAD").at(0).toString(), "showAD(false)");
  std::vector<int> tags;
  for (engine::MenuItemLabel* item : driver().findAllByClass<engine::MenuItemLabel>())
    tags.push_back(item->getTag());
  // Comparing whole vectors checks the order in which the items are found as well as their tags,
  // and fails on an extra label item too.
  EXPECT_EQ(tags, (std::vector<int>{1, 3, 6, 12, 18, 22, 26, 29, 30}));
  engine::Scene* before = running();
  // Cleared after the scene has started, so that only lines caused by the tap can make the log
  // non-empty.
  driver().clearLog();
  driver().tap(driver().findByTag(6));
  // Gives a scene change asked for by the tap the frames to show before the running scene is
  // compared.
  driver().step(2);
  EXPECT_EQ(running(), before);
  EXPECT_TRUE(driver().logLines().empty());
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(TestScenes_Frame, LabelTestLogsReadingsTicksEachSecondAndRecoloursEachFrame) {
  driver().runScene(LabelTest::createScene());
  EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
  driver().clearLog();
  driver().accelerate(0.25, -0.5, 0.75);
  EXPECT_TRUE(driver().logContains("acc: x = 0.250000, y = -0.500000, z = 0.750000"));

  std::set<std::string> texts;
  int colourChanges = 0;
  // Read before the first frame, so that frame 1 is compared with the starting colour and can
  // count as a change.
  engine::Color3B last = clock()->getColor();
  // Four seconds of frames; the wall clock moves in exact quarter seconds.
  for (int frame = 1; frame <= 240; ++frame) {
    // A quarter is exact in binary, so the sums carry no rounding error. The clock moves before
    // the frame runs: frame 60 makes the fourth move and is the first to show a new second, and
    // frame 240 makes the sixteenth, reaching 4 seconds. Both ends count, which gives five texts
    // for four seconds.
    if (frame % 15 == 0) driver().advanceClock(0.25);
    driver().step();
    texts.insert(clock()->getString());
    const engine::Color3B now = clock()->getColor();
    if (now.r != last.r || now.g != last.g || now.b != last.b) ++colourChanges;
    last = now;
  }
  EXPECT_EQ(texts, (std::set<std::string>{"1700000000m", "1700000001m", "1700000002m", "1700000003m",
                                          "1700000004m"}));
  // Equal to the number of frames, so no frame may leave the colour as the one before it had it.
  EXPECT_EQ(colourChanges, 240);
}

// An asset root with the pictures of the frame and no skeleton files.
class TestScenes_NoSkeletons : public TestScenes_Frame {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.placeholders = "CloseNormal.png 40x40\nCloseSelected.png 40x40\nHelloWorld.png 120x80\n";
    return o;
  }
};

TEST_F(TestScenes_NoSkeletons, AMissingSkeletonLeavesTheSceneEmptyWithALogLine) {
  engine::Scene* scene = SpineTestA::createScene();
  ASSERT_NE(scene, nullptr);
  // The factory still returns a scene when the skeleton cannot be loaded, but without the layer
  // that holdsOnly finds in the normal case.
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_TRUE(driver().logContains("ipad/armature/spineboy.atlas: missing or empty"));
  driver().runScene(scene);  // runs as an empty scene
  // A touch on a scene without children must neither fail nor change what is running.
  driver().tap(engine::Vec2(320, 480));
  EXPECT_EQ(running(), scene);
}

class TestScenes_FarClock : public TestScenes_Frame {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    // It is above the signed limit of 2147483647 but still below 4294967296; wrapped into a signed
    // 32-bit int it would read -1294967296.
    o.clockStart = 3e9;  // past what a 32-bit int holds
    return o;
  }
};

TEST_F(TestScenes_FarClock, LabelTestPrintsSecondsPast32BitsWhole) {
  driver().runScene(LabelTest::createScene());
  // One frame runs before the text is read, so that the label has been updated from the clock.
  driver().step();
  EXPECT_EQ(clock()->getString(), "3000000000m");
}

}  // namespace
