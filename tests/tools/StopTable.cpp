// Prints how often the scripted road players win each hall stop's challenge: for every client and
// every stop, many games on seeds 1..N, each started as the hall starts it (the stop tip's start
// over a scene standing for the hall, then the rules screen's start) and played to its result.
// A measurement, not a test: it asserts nothing and always ends with status 0 on a finished run.
//
//   stop_table [--seeds N] [--tries N] [--client C] [--stop S]
//
// --seeds   seeds per client and stop (default 50)
// --tries   games per seed through the failed result's restart (default 1: the table is then the
//           chance of winning one game)
// --client, --stop   only that row or column
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"
#include "flow/ZOL_MiniGameTipLayer.h"
#include "game/support/RoadGamePlayer.h"
#include "minigames/shell/MiniGameReminder.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

namespace {

const char* const kStopNames[4] = {"JumpLadder", "Jump", "BirdFly", "brick breaker"};

struct Cell {
  int seeds = 0;
  int won = 0;
  int target = 0;
  std::vector<int> scores;  // the last game's of each seed
  std::vector<int> frames;  // all the seed's games together
  int games = 0;
};

int median(std::vector<int> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One seed of one stop's challenge for one client, from the stop tip to the result screen.
void playSeed(int client, int stop, unsigned long long seed, int tries, Cell& cell) {
  engine::test::DriverOptions options;
  options.seed = seed;
  options.draw = false;
  engine::test::TestDriver driver(options);
  GameApplication::installRoutes();
  GameSharedService::getGameInstance()->setPeopleIndex(client);
  engine::Scene* hall = engine::Scene::create();
  driver.runScene(hall);
  ZOL_MiniGameTipLayer* tip = ZOL_MiniGameTipLayer::create(stop);
  if (tip == nullptr) return;
  hall->addChild(tip, 10);
  driver.stepSeconds(0.5);
  driver.tap(driver.findByPicture("ui_tcba_1.png"));
  for (int i = 0; i < 120 && driver.findByClass<MiniGameReminder>() == nullptr; ++i) driver.step();
  cell.target = targetScore;
  RoadGamePlayer player(driver);
  const RoadGamePlayer::Challenge outcome = player.playChallenge(stop, tries);
  ++cell.seeds;
  cell.won += outcome.won ? 1 : 0;
  cell.games += static_cast<int>(outcome.scores.size());
  if (!outcome.scores.empty()) cell.scores.push_back(outcome.scores.back());
  int frames = 0;
  for (int f : outcome.frames) frames += f;
  cell.frames.push_back(frames);
}

bool intFlag(int& i, int argc, char** argv, const char* name, int& value) {
  if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
  value = std::atoi(argv[++i]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 50, tries = 1, onlyClient = 0, onlyStop = 0;
  for (int i = 1; i < argc; ++i) {
    if (intFlag(i, argc, argv, "--seeds", seeds) || intFlag(i, argc, argv, "--tries", tries) ||
        intFlag(i, argc, argv, "--client", onlyClient) || intFlag(i, argc, argv, "--stop", onlyStop))
      continue;
    std::fprintf(stderr, "usage: %s [--seeds N] [--tries N] [--client C] [--stop S]\n", argv[0]);
    return 2;
  }
  const auto began = std::chrono::steady_clock::now();
  Cell cells[4][4];
  for (int client = 1; client <= 4; ++client) {
    if (onlyClient != 0 && client != onlyClient) continue;
    for (int stop = 1; stop <= 4; ++stop) {
      if (onlyStop != 0 && stop != onlyStop) continue;
      for (int seed = 1; seed <= seeds; ++seed)
        playSeed(client, stop, static_cast<unsigned long long>(seed), tries, cells[client - 1][stop - 1]);
      const Cell& c = cells[client - 1][stop - 1];
      std::fprintf(stderr, "client %d, stop %d: %d of %d won\n", client, stop, c.won, c.seeds);
    }
  }
  std::printf("Hall stops won by the scripted players: %d seeds a cell, %d game%s a seed.\n", seeds, tries,
              tries == 1 ? "" : "s");
  std::printf("Each cell: seeds won · median score / target · median frames a seed\n\n");
  std::printf("| client |");
  for (int stop = 1; stop <= 4; ++stop) std::printf(" stop %d: %s |", stop, kStopNames[stop - 1]);
  std::printf("\n|---|---|---|---|---|\n");
  for (int client = 1; client <= 4; ++client) {
    if (onlyClient != 0 && client != onlyClient) continue;
    std::printf("| %d |", client);
    for (int stop = 1; stop <= 4; ++stop) {
      const Cell& c = cells[client - 1][stop - 1];
      if (c.seeds == 0) {
        std::printf(" |");
        continue;
      }
      std::printf(" %d %% · %d / %d · %d f |", 100 * c.won / c.seeds, median(c.scores), c.target,
                  median(c.frames));
    }
    std::printf("\n");
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("\n%.1f s of wall time\n", seconds);
  return 0;
}
