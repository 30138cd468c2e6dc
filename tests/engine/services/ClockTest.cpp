#include <gtest/gtest.h>

#include <ctime>

#include "engine/services/Clock.h"

namespace {

using engine::Clock;

class Engine_Clock : public ::testing::Test {
 protected:
  void TearDown() override { Clock::useSystemTime(); }
};

TEST_F(Engine_Clock, AFixedClockMovesOnlyWhenAdvanced) {
  Clock::setFixedTime(1700000000.25);
  EXPECT_TRUE(Clock::isFixed());
  EXPECT_EQ(Clock::timeOfDay(), 1700000000.25);
  EXPECT_EQ(Clock::now(), 1700000000);
  Clock::advance(0.75);
  EXPECT_EQ(Clock::timeOfDay(), 1700000001.0);
  EXPECT_EQ(Clock::now(), 1700000001);
  Clock::advance(86400 * 3);  // three days later, as a daily-reward test would
  EXPECT_EQ(Clock::now(), 1700000001 + 86400 * 3);
  Clock::setFixedTime(-0.5);  // before the epoch: whole seconds round down, like time() would
  EXPECT_EQ(Clock::now(), -1);
}

TEST_F(Engine_Clock, TheSystemClockFollowsTheRealTime) {
  Clock::useSystemTime();
  EXPECT_FALSE(Clock::isFixed());
  std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  double t = Clock::timeOfDay();
  std::int64_t n = Clock::now();
  std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_GE(static_cast<std::int64_t>(t), before);
  EXPECT_LE(static_cast<std::int64_t>(t), after);
  EXPECT_GE(n, before);
  EXPECT_LE(n, after);

  // Advancing the system clock freezes it at the current time plus the step.
  Clock::advance(100);
  EXPECT_TRUE(Clock::isFixed());
  double frozen = Clock::timeOfDay();
  EXPECT_GE(frozen, t + 100);
  EXPECT_LE(frozen, static_cast<double>(after) + 101);
  EXPECT_EQ(Clock::timeOfDay(), frozen);
}

}  // namespace
