// Opens a treatment level the way the game does: the application launched, the client chosen,
// the level's intro and its start button, the close-up's arrow when the level has one (the leg),
// then frames until the level's scene runs. The test owns the application object (a
// GameApplication) that is launched.
#pragma once

#include <functional>

#include "engine/testing/TestDriver.h"

class LevelIntroEntry {
 public:
  // `levelRuns` tells that the level's scene is running. False, with a test failure saying
  // where it stopped, when the launch, the intro or the level did not come.
  static bool open(engine::test::TestDriver& driver, int level, int client,
                   const std::function<bool()>& levelRuns);

  // As open, for the level whose scene is of class Level.
  template <class Level>
  static bool open(engine::test::TestDriver& driver, int level, int client = 1);
};

template <class Level>
bool LevelIntroEntry::open(engine::test::TestDriver& driver, int level, int client) {
  return open(driver, level, client, [&driver] { return driver.findByClass<Level>() != nullptr; });
}
