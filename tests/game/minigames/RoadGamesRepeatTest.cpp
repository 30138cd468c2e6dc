// The four road games draw their random numbers in a fixed order and number: the same seed builds
// the same field and plays the same first seconds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/services/Random.h"
#include "game/support/RoadGameFixture.h"

namespace {

class MiniGame_RoadRepeat : public RoadGameTest {
 protected:
  // Every picture on stage with its world position, after `frames` frames of a game without input.
  std::string fingerprint(int gameId, unsigned long long seed, int frames) {
    engine::Random::instance().seed(seed);
    globle_GameId = gameId;
    driver().runScene(GameSwitch::sceneFor(gameId));
    driver().step(frames);
    std::ostringstream out;
    for (engine::Node* node : driver().findAll([](const engine::Node*) { return true; })) {
      const std::string picture = engine::test::TestDriver::pictureOf(node);
      if (picture.empty()) continue;
      const engine::Vec2 at = engine::test::TestDriver::worldPosition(node);
      out << picture << '@' << static_cast<int>(at.x) << ',' << static_cast<int>(at.y) << ';';
    }
    return out.str();
  }
};

TEST_F(MiniGame_RoadRepeat, TheSameSeedBuildsAndPlaysTheSameField) {
  for (int gameId : {1, 2, 3, 4}) {
    const std::string first = fingerprint(gameId, 42, 90);
    EXPECT_FALSE(first.empty()) << gameId;
    EXPECT_EQ(fingerprint(gameId, 42, 90), first) << gameId;
    EXPECT_NE(fingerprint(gameId, 43, 90), first) << gameId;
  }
}

}  // namespace
