/*
 * Walks from the launch to a running level by tapping the buttons on screen, polling once a frame
 * between taps. The client is set before the intro scene is created, and each stage must succeed
 * before the next begins. A stage that runs out of frames adds a test failure naming the level and
 * ends the walk with false.
 */
#include "game/support/LevelIntroEntry.h"

#include <gtest/gtest.h>

#include "engine/host/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestDriver.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_SelectDoneOrNot.h"
#include "flow/ZOL_SelectLevelTipLayer.h"
#include "game/support/ScenePlayer.h"
#include "state/GameSharedService.h"

bool LevelIntroEntry::open(engine::test::TestDriver& driver, int level, int client,
                           const std::function<bool()>& levelRuns) {
  if (!driver.launch(*engine::Application::getInstance())) {
    ADD_FAILURE() << "level " << level << ": the launch failed";
    return false;
  }
  GameSharedService::getGameInstance()->setPeopleIndex(client);
  engine::Director::getInstance()->replaceScene(ZOL_SelectLevelTipLayer::scene(level));
  ScenePlayer clock(driver);
  ZOL_SelectLevelTipLayer* intro = nullptr;
  clock.framesUntil([&] { return (intro = driver.findByClass<ZOL_SelectLevelTipLayer>()) != nullptr; }, 60);
  if (intro == nullptr || intro->getStartButton() == nullptr) {
    ADD_FAILURE() << "level " << level << ": no intro with a start button";
    return false;
  }
  driver.tap(intro->getStartButton());
  ZOL_SelectDoneOrNot* closeUp = nullptr;
  // Either outcome ends this wait. Because levelRuns is asked first, closeUp stays null when the
  // level opens directly, and the arrow tap is skipped.
  clock.framesUntil(
      [&] { return levelRuns() || (closeUp = driver.findByClass<ZOL_SelectDoneOrNot>()) != nullptr; }, 120);
  if (closeUp != nullptr && !levelRuns()) {
    if (closeUp->getArrow() == nullptr) {
      ADD_FAILURE() << "level " << level << ": a close-up without its arrow";
      return false;
    }
    driver.tap(closeUp->getArrow());
  }
  // framesUntil steps before it tests, so asking levelRuns first avoids running an extra frame in
  // a level already open.
  if (!levelRuns() && clock.framesUntil(levelRuns, 120) < 0) {
    ADD_FAILURE() << "level " << level << ": the intro's start opened no level scene";
    return false;
  }
  return true;
}
