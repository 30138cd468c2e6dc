// The level switch on its own: rows refused outside 1..6, an empty row opens nothing, the close-up
// goes before the treatment, and a factory that fails is reported.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "flow/LevelSwitch.h"

namespace {

int built = 0;  // scenes the fakes made, by a digit each: 1 treatment, 2 close-up

engine::Scene* fakeTreatment() {
  built = built * 10 + 1;
  return engine::Scene::create();
}
engine::Scene* fakeCloseUp() {
  built = built * 10 + 2;
  return engine::Scene::create();
}
engine::Scene* failing() { return nullptr; }

// The rows are static and outlive a test, so they are cleared on both sides: before, to start
// empty, and after, so that no fake factory is left for another test.
class Flow_LevelSwitch : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LevelSwitch::clear();
    built = 0;
  }
  void TearDown() override {
    LevelSwitch::clear();
    EngineTest::TearDown();
  }
};

TEST_F(Flow_LevelSwitch, RowsOutsideOneToSixAreRefusedAndEmpty) {
  for (int level : {0, 7, -1}) {
    SCOPED_TRACE(level);
    driver().clearLog();
    // The row itself is complete, so the level number is the only reason to refuse it. The loop at
    // the end shows that nothing was written into a neighbouring row instead.
    EXPECT_FALSE(LevelSwitch::registerLevel(level, {&fakeTreatment, nullptr, "p", "c", "b"}));
    EXPECT_TRUE(driver().logContains("no level " + std::to_string(level) + " to register"));
    EXPECT_EQ(LevelSwitch::levelFor(level).picture, nullptr);
    EXPECT_EQ(LevelSwitch::entryFor(level), nullptr);
  }
  EXPECT_EQ(built, 0);
  for (int level = 1; level <= LevelSwitch::kLevelCount; ++level)
    EXPECT_EQ(LevelSwitch::levelFor(level).scene, nullptr);
}

TEST_F(Flow_LevelSwitch, TheIntroOpensTheCloseUpWhereThereIsOneAndTheTreatmentOtherwise) {
  ASSERT_TRUE(LevelSwitch::registerLevel(1, {&fakeTreatment, &fakeCloseUp, "p1", "c1", "b1"}));
  ASSERT_TRUE(LevelSwitch::registerLevel(6, {&fakeTreatment, nullptr, "p6", "c6", "b6"}));
  EXPECT_NE(LevelSwitch::entryFor(1), nullptr);
  EXPECT_NE(LevelSwitch::sceneFor(1), nullptr);
  EXPECT_NE(LevelSwitch::entryFor(6), nullptr);
  // entryFor(1) makes the close-up, giving 2; sceneFor(1) goes straight to the treatment, giving
  // 21; entryFor(6) has no close-up and makes the treatment, giving 211.
  EXPECT_EQ(built, 211);
  EXPECT_STREQ(LevelSwitch::levelFor(6).resultBackground, "b6");

  driver().clearLog();
  EXPECT_EQ(LevelSwitch::entryFor(3), nullptr);  // no row
  EXPECT_TRUE(driver().logContains("level 3 has no scene"));
  // Registering does not call the factory or require the texts. The failure appears only when the
  // scene is asked for, with a different message from that of a missing row.
  ASSERT_TRUE(LevelSwitch::registerLevel(3, {&failing, nullptr, nullptr, nullptr, nullptr}));
  EXPECT_EQ(LevelSwitch::entryFor(3), nullptr);
  EXPECT_TRUE(driver().logContains("the scene of level 3 could not be made"));
}

}  // namespace
