// Turns held keys into accelerometer readings for a desktop window: each held arrow tilts the
// device by about 0.5 g along its axis, and a shake is a short, strong spike whose x alternates
// in sign. Readings come at the device's interval while the device's accelerometer is on; the
// window feeds keys in and the host advances it once per loop. No SDL in here.
#pragma once

#include <vector>

#include "engine/events/Event.h"

namespace engine {

class AccelerometerSimulator {
 public:
  enum class Tilt { Left, Right, Up, Down };

  static constexpr double kTiltG = 0.5;
  static constexpr double kShakeG = 2.5;
  static constexpr double kShakeSeconds = 0.2;
  static constexpr int kMaxReadingsPerAdvance = 8;  // a long stall does not flood the queue

  void setTilt(Tilt tilt, bool held) { held_[int(tilt)] = held; }
  void shake() { shakeLeft_ = kShakeSeconds; }
  void releaseAll();

  // Advances the clock by dt and appends the readings that fell due. While disabled nothing
  // accumulates: the first reading after switching on comes one interval later.
  void advance(double dt, bool enabled, double interval, std::vector<Acceleration>& out);

  // What the device measures now (x right, y up, z out of the screen; lying flat is z = -1).
  Acceleration current() const;

 private:
  bool held_[4] = {false, false, false, false};
  double shakeLeft_ = 0;  // seconds of spike still to come
  double sinceReading_ = 0;
  double clock_ = 0;  // timestamp of readings, seconds since the first advance
  unsigned long readings_ = 0;
};

}  // namespace engine
