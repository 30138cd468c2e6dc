// Opens a treatment level the way the game does: the application launched, the client chosen,
// the level's intro and its start button, then frames until the level's scene runs. The test
// owns the application object (a GameApplication) that is launched.
#pragma once

#include <functional>

namespace engine {
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class LevelIntroEntry {
 public:
  // `levelRuns` tells that the level's scene is running. False, with a test failure saying
  // where it stopped, when the launch, the intro or the level did not come.
  static bool open(engine::test::TestDriver& driver, int level, int client,
                   const std::function<bool()>& levelRuns);
};
