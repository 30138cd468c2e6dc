// The catalogue stand-in the main road pushes until the catalogue page lands.
#include <functional>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Label.h"
#include "game/flow/state/SharedStateFixture.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGameReminder.h"
#include "minigames/shell/ShellGlobals.h"

// Two tests of the page that MiniGameMainPage::scene builds. The first pushes it over a plain
// scene, closes it by a tap on its label or by the Back key, and expects the plain scene back at
// stack depth 1, so the second case starts from the stack the first one left. The second test sets
// isMiniGamePractice to false before each scene is built and sees which of the two builders turns
// it on.
TEST_F(Flow_SharedState, TheCatalogueStandInShowsItsNameAndPopsBack) {
  struct Case {
    std::string name;
    std::function<engine::Scene*()> make;
    bool byBackKey;
  };
  const Case cases[] = {
      {"MiniGameMainPage", [] { return MiniGameMainPage::scene(4, false); }, false},
      {"MiniGameMainPage", [] { return MiniGameMainPage::scene(4, true); }, true},
  };
  engine::Scene* below = engine::Scene::create();
  driver().runScene(below);
  engine::Director* director = engine::Director::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.byBackKey ? " back key" : " tap"));
    engine::Scene* page = c.make();
    ASSERT_NE(page, nullptr);
    director->pushScene(page);
    // Scene changes are read only after a step, here for the push and below for the pop.
    driver().step(1);
    ASSERT_EQ(director->getRunningScene(), page);
    auto* label = driver().findByClass<engine::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.name);

    if (c.byBackKey) {
      driver().key(engine::KeyCode::Back);
    } else {
      driver().tap(label);
    }
    driver().step(1);
    EXPECT_EQ(director->getRunningScene(), below);
    EXPECT_EQ(director->getSceneStackDepth(), 1u);
  }
}

TEST_F(Flow_SharedState, TheCatalogueStandInSetsPracticeMode) {
  isMiniGamePractice = false;
  engine::Scene* page = MiniGameMainPage::scene(4, true);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(isMiniGamePractice);
  isMiniGamePractice = false;
  globle_GameId = 6;
  ASSERT_NE(MiniGameReminder::scene(0), nullptr);
  EXPECT_FALSE(isMiniGamePractice);  // the rules screen only reads the mode
  // Both globals outlive the test, so they are left at true and -1 instead of the values used
  // here.
  isMiniGamePractice = true;
  globle_GameId = -1;
}
