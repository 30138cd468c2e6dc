/*
 * Checks that the engine's random functions, the C-library lookalikes included, draw from one
 * seeded source. Tests seed the shared Random instance, draw, then seed it again with the same
 * number to replay the sequence and compare. That state is common to the whole process, so the
 * fixture puts the default seed back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "engine/services/Random.h"

namespace {

using engine::Random;

class Engine_Random : public ::testing::Test {
 protected:
  void TearDown() override { Random::instance().seed(Random::kDefaultSeed); }
};

// Every generator, mixed, as the game would call them.
std::vector<double> mixedDraws(int n) {
  // A double holds each of these results exactly, since the integers have at most 32 bits and a
  // float widens without loss. Comparing two vectors therefore compares the draws themselves.
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(Random::instance().nextInt());
    out.push_back(Random::instance().nextFloat());
    out.push_back(engine::rand());
    out.push_back(engine::arc4random());
    out.push_back(static_cast<double>(engine::lrand48()));
    out.push_back(engine::drand48());
    out.push_back(static_cast<double>(engine::random()));
  }
  return out;
}

TEST_F(Engine_Random, TheSameSeedGivesTheSameSequence) {
  Random::instance().seed(42);
  std::vector<double> first = mixedDraws(100);
  Random::instance().seed(42);
  EXPECT_EQ(mixedDraws(100), first);
  Random::instance().seed(43);
  EXPECT_NE(mixedDraws(100), first);
  // The C-library seeding calls reseed the same source.
  engine::srand(42);
  EXPECT_EQ(mixedDraws(100), first);
  engine::srand48(42);
  EXPECT_EQ(mixedDraws(100), first);
  engine::srandom(42);
  EXPECT_EQ(mixedDraws(100), first);
}

// Each generator is a view of the next 64-bit draw of the one source.
TEST_F(Engine_Random, EveryGeneratorDrawsFromTheOneSource) {
  // fromRaw states which bits each function keeps: r >> 33 leaves 31 bits, r >> 32 leaves 32, and
  // r >> 11 leaves 53, divided by 2^53 to land in [0, 1). A raw value of 2^63 gives 0.5 there.
  struct Case {
    const char* name;
    std::function<double()> draw;
    std::function<double(std::uint64_t)> fromRaw;
  } cases[] = {
      {"nextInt", [] { return Random::instance().nextInt(); },
       [](std::uint64_t r) { return double(r >> 33); }},
      {"lrand48", [] { return double(engine::lrand48()); }, [](std::uint64_t r) { return double(r >> 33); }},
      {"random", [] { return double(engine::random()); }, [](std::uint64_t r) { return double(r >> 33); }},
      {"arc4random", [] { return engine::arc4random(); }, [](std::uint64_t r) { return double(r >> 32); }},
      {"drand48", [] { return engine::drand48(); },
       [](std::uint64_t r) { return double(r >> 11) / 9007199254740992.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Random::instance().seed(7);
    std::uint64_t raw = Random::instance().nextUint64();
    // Rewinds the source, so the call under test gets the very draw just read as raw.
    Random::instance().seed(7);
    EXPECT_EQ(c.draw(), c.fromRaw(raw));
  }
}

TEST_F(Engine_Random, ValuesStayInTheirRanges) {
  Random::instance().seed(1);
  // Started at the opposite ends, so that draws pull them apart.
  float minF = 1, maxF = 0;
  for (int i = 0; i < 100000; ++i) {
    int n = Random::instance().nextInt();
    ASSERT_GE(n, 0);
    float f = Random::instance().nextFloat();
    ASSERT_TRUE(f >= 0.0f && f <= 1.0f) << f;
    minF = std::min(minF, f);
    maxF = std::max(maxF, f);
    int r = engine::rand();
    ASSERT_TRUE(r >= 0 && r <= RAND_MAX) << r;
    long l = engine::lrand48();
    ASSERT_TRUE(l >= 0 && l < (1L << 31)) << l;
    double d = engine::drand48();
    ASSERT_TRUE(d >= 0.0 && d < 1.0) << d;
  }
  // Of 100000 even draws about 100 fall below 0.001, and the fixed seed makes the outcome
  // repeatable.
  EXPECT_LT(minF, 0.001f);  // the whole interval is covered, not a corner of it
  EXPECT_GT(maxF, 0.999f);
}

// Draws from several threads share out one sequence: nothing is drawn twice or lost.
TEST_F(Engine_Random, ThreadsShareOneSequence) {
  constexpr int kThreads = 4, kEach = 5000;
  Random::instance().seed(99);
  std::vector<std::uint64_t> expected;
  for (int i = 0; i < kThreads * kEach; ++i) expected.push_back(Random::instance().nextUint64());
  Random::instance().seed(99);
  // Sized before the threads start and never resized, so each thread can fill its own inner vector
  // without a lock.
  std::vector<std::vector<std::uint64_t>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) got[t].push_back(Random::instance().nextUint64());
    });
  }
  for (std::thread& t : threads) t.join();
  std::vector<std::uint64_t> all;
  for (const auto& g : got) all.insert(all.end(), g.begin(), g.end());
  // Threads interleave differently on each run, so order is dropped. Sorting keeps duplicates, and
  // a value drawn twice or lost still shows up.
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

}  // namespace
