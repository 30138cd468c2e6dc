/*
 * Tells the time in seconds since the epoch, either from the system or from a fixed value that
 * callers set and advance. One mutex guards the mode and the value together.
 */
#include "engine/services/Clock.h"

#include <sys/time.h>

#include <cmath>
#include <mutex>

namespace engine {
namespace {

struct ClockState {
  std::mutex mutex;
  bool fixed = false;
  double time = 0;
};

ClockState& state() {
  static ClockState s;
  return s;
}

double systemTime() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

}  // namespace

double Clock::timeOfDay() {
  ClockState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.fixed ? s.time : systemTime();
}

// floor rounds down before the epoch as well: -0.5 gives -1, where a bare cast would give 0.
std::int64_t Clock::now() { return static_cast<std::int64_t>(std::floor(timeOfDay())); }

void Clock::setFixedTime(double secondsSinceEpoch) {
  ClockState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fixed = true;
  s.time = secondsSinceEpoch;
}

void Clock::advance(double seconds) {
  ClockState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Advancing a running clock first freezes it at the present. timeOfDay cannot be used for that,
  // since it would lock the same mutex again.
  if (!s.fixed) {
    s.fixed = true;
    s.time = systemTime();
  }
  s.time += seconds;
}

void Clock::useSystemTime() {
  ClockState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fixed = false;
}

bool Clock::isFixed() {
  ClockState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.fixed;
}

}  // namespace engine
