// Wall-clock time for the game: the time of day and whole seconds since the epoch. Tests fix it
// and move it by hand. Safe from any thread.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
 public:
  static double timeOfDay();  // seconds since the epoch, microsecond resolution
  static std::int64_t now();  // whole seconds since the epoch (floor of timeOfDay)

  static void setFixedTime(double secondsSinceEpoch);
  // Moves a fixed clock; on the system clock it first fixes the clock at the current time.
  static void advance(double seconds);
  static void useSystemTime();
  static bool isFixed();
};

}  // namespace engine
