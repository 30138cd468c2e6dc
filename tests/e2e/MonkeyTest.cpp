// A seeded monkey: random taps, drags, back keys and trips to the background, from the title and
// from each treatment scene, for a bounded number of frames. Nothing may crash (the sanitized
// suite also catches any memory or undefined-behaviour fault on the way), and the live nodes and
// listeners stay bounded wherever the monkey wanders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Counters.h"
#include "engine/events/Event.h"
#include "engine/host/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "flow/ZOL_StartScene.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/arm/ZOL_ArmSpaScene.h"
#include "treatments/foot/ZOL_FootSpaScene.h"

namespace {

using engine::Vec2;

constexpr int kFramesPerRun = 4800;  // 80 s of play
// Several times what any scene holds (under a hundred nodes); a leak of one a frame passes both.
constexpr long kMaxLiveNodes = 1000;
constexpr long kMaxLiveListeners = 200;

struct Start {
  const char* name;
  // Opens the first scene; false when it did not open.
  bool (*open)(engine::test::TestDriver& driver);
};

bool openTitle(engine::test::TestDriver& driver) {
  if (!driver.launch(*engine::Application::getInstance())) return false;
  for (int frame = 0; frame < 60; ++frame) {
    if (driver.findByClass<ZOL_StartScene>() != nullptr) return true;
    driver.step();
  }
  return false;
}

template <class S>
bool openTreatment(engine::test::TestDriver& driver) {
  GameSharedService::getGameInstance()->setPeopleIndex(1);
  driver.runScene(S::scene());
  return driver.findByClass<S>() != nullptr;
}

struct MonkeyCase {
  Start start;
  unsigned seed;
};

void PrintTo(const MonkeyCase& c, std::ostream* out) { *out << c.start.name << " seed " << c.seed; }

class Monkey : public engine::test::EngineTest, public ::testing::WithParamInterface<MonkeyCase> {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions options;
    options.seed = GetParam().seed;
    options.draw = false;  // every draw still runs; only the pixels are skipped
    return options;
  }
};

TEST_P(Monkey, PlaysAtRandomWithoutACrashAndWithBoundedNodesAndListeners) {
  GameApplication game;  // the application a launch needs; the treatments run without launching
  const MonkeyCase& c = GetParam();
  ASSERT_TRUE(c.start.open(driver())) << c.start.name << " did not open";

  std::mt19937 random(c.seed);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  auto anywhere = [&] {
    return Vec2(std::uniform_real_distribution<float>(0, win.width)(random),
                std::uniform_real_distribution<float>(0, win.height)(random));
  };
  // Half the touches land on a node, so that buttons and tools are found as a player finds them.
  auto somewhere = [&] {
    if (std::uniform_int_distribution<int>(0, 1)(random) == 0) return anywhere();
    const std::vector<engine::Node*> shown =
        driver().findAll([](const engine::Node* n) { return n->isVisible(); });
    if (shown.empty()) return anywhere();
    return engine::test::TestDriver::worldCenter(
        shown[std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(random)]);
  };
  long mostNodes = 0, mostListeners = 0;
  int frames = 0;
  auto after = [&](int used) {
    frames += used;
    mostNodes = std::max(mostNodes, engine::counters().liveNodes);
    mostListeners = std::max(mostListeners, engine::counters().liveListeners);
  };

  while (frames < kFramesPerRun && !engine::Director::getInstance()->isEnded()) {
    const int pick = std::uniform_int_distribution<int>(0, 99)(random);
    if (pick < 45) {
      driver().tap(somewhere());
      after(2);
    } else if (pick < 70) {
      const int steps = std::uniform_int_distribution<int>(2, 12)(random);
      driver().drag(somewhere(), anywhere(), steps);
      after(steps + 2);
    } else if (pick < 78) {
      driver().key(engine::KeyCode::Back);
      after(1);
    } else if (pick < 83) {
      driver().enterBackground();
      driver().step();
      driver().enterForeground();
      after(1);
    } else {
      const int idle = std::uniform_int_distribution<int>(1, 90)(random);
      driver().step(idle);
      after(idle);
    }
  }
  EXPECT_LE(mostNodes, kMaxLiveNodes);
  EXPECT_LE(mostListeners, kMaxLiveListeners);
  RecordProperty("mostLiveNodes", static_cast<int>(mostNodes));
  RecordProperty("mostLiveListeners", static_cast<int>(mostListeners));
  std::printf("monkey %s seed %u: %d frames, at most %ld nodes and %ld listeners\n", c.start.name, c.seed,
              frames, mostNodes, mostListeners);
}

const Start kTitle{"title", openTitle};
const Start kFoot{"foot", openTreatment<ZOL_FootSpaScene>};
const Start kArm{"arm", openTreatment<ZOL_ArmSpaScene>};

INSTANTIATE_TEST_SUITE_P(Seeded, Monkey,
                         ::testing::Values(MonkeyCase{kTitle, 1}, MonkeyCase{kTitle, 2}, MonkeyCase{kFoot, 3},
                                           MonkeyCase{kFoot, 4}, MonkeyCase{kArm, 5}, MonkeyCase{kArm, 6}),
                         [](const ::testing::TestParamInfo<MonkeyCase>& info) {
                           return std::string(info.param.start.name) + "_" + std::to_string(info.param.seed);
                         });

}  // namespace
