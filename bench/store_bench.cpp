// A frame that writes the store beside the same frame without: the game launched through the
// test driver (640x960 headless SDL surface) on its title, a progress store of the size a played
// route leaves, and a cached cross-promotion list beside it. Each iteration steps three frames
// in turn: one plain (plain_ms), one after a write and a flush as the game makes them (write_ms:
// the flush hands its snapshot to the store's writer), and one after a write that waits for the
// disk (sync_ms: write, fsync and rename on the engine thread, as flushes were made before).
// call_ms is the write frame's set and flush alone. Medians, 95th percentiles and means.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/host/Application.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/TestDriver.h"
#include "root/GameApplication.h"

namespace {

void BM_StoreWriteFrame(benchmark::State& state) {
  engine::test::DriverOptions options;
  options.seed = 4242;
  engine::test::TestDriver driver(options);
  GameApplication game;
  if (!driver.launch(*engine::Application::getInstance())) {
    state.SkipWithError("launch failed");
    return;
  }
  driver.step(120);
  engine::UserDefault* store = driver.store();
  // About what client 1's whole route stores, and a list of 600 KB cached beside it.
  for (int i = 0; i < 120; ++i)
    store->setBoolForKey("LEVEL_" + std::to_string(i % 7 + 1) + "_MINI_" + std::to_string(i), true);
  store->setDocumentForKey("kCustomCBCache", std::string(600000, 'x'));
  store->flushAndWait();

  using Clock = std::chrono::steady_clock;
  std::vector<double> times[4];  // plain, write, sync frames; the write frame's set and flush
  int coins = 0;
  for (auto _ : state) {
    for (int kind = 0; kind < 3; ++kind) {
      const auto t0 = Clock::now();
      if (kind > 0) store->setIntegerForKey("My_Coins", ++coins);
      if (kind == 1) {
        store->flush();
        times[3].push_back(std::chrono::duration<double>(Clock::now() - t0).count() * 1e3);
      }
      if (kind == 2) store->flushAndWait();
      driver.step();
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      times[kind].push_back(s * 1e3);
      if (kind == 1) state.SetIterationTime(s);
      store->waitForWrites();  // untimed: no frame shares the disk with the write before it
    }
  }
  const char* names[4] = {"plain", "write", "sync", "call"};
  for (int kind = 0; kind < 4; ++kind) {
    std::vector<double>& t = times[kind];
    std::sort(t.begin(), t.end());
    double sum = 0;
    for (double v : t) sum += v;
    state.counters[std::string(names[kind]) + "_median_ms"] = t[t.size() / 2];
    state.counters[std::string(names[kind]) + "_p95_ms"] = t[t.size() * 95 / 100];
    state.counters[std::string(names[kind]) + "_mean_ms"] = sum / double(t.size());
  }
}

}  // namespace

BENCHMARK(BM_StoreWriteFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
