#include "backends/sdl/AccelerometerSimulator.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AccelerometerSimulator::releaseAll() {
  for (bool& h : held_) h = false;
}

Acceleration AccelerometerSimulator::current() const {
  Acceleration a;
  a.x = kTiltG * ((held_[int(Tilt::Right)] ? 1 : 0) - (held_[int(Tilt::Left)] ? 1 : 0));
  a.y = kTiltG * ((held_[int(Tilt::Up)] ? 1 : 0) - (held_[int(Tilt::Down)] ? 1 : 0));
  // Gravity keeps its 1 g length under tilt.
  a.z = -std::sqrt(std::max(0.0, 1.0 - a.x * a.x - a.y * a.y));
  if (shakeLeft_ > 0) {
    const double sign = (readings_ % 2 == 0) ? 1.0 : -1.0;
    a.x += sign * kShakeG;
    a.y += sign * kShakeG * 0.5;
  }
  a.timestamp = clock_;
  return a;
}

void AccelerometerSimulator::advance(double dt, bool enabled, double interval,
                                     std::vector<Acceleration>& out) {
  if (!(dt > 0)) return;
  clock_ += dt;
  if (!enabled || !(interval > 0)) {
    sinceReading_ = 0;
    shakeLeft_ = std::max(0.0, shakeLeft_ - dt);
    return;
  }
  sinceReading_ += dt;
  int made = 0;
  // 1e-6 s of slack so that intervals that are whole frames fire on the frame they are due.
  while (sinceReading_ + 1e-6 >= interval && made < kMaxReadingsPerAdvance) {
    sinceReading_ -= interval;
    out.push_back(current());
    ++readings_;
    ++made;
  }
  if (made == kMaxReadingsPerAdvance) sinceReading_ = std::min(sinceReading_, interval);
  shakeLeft_ = std::max(0.0, shakeLeft_ - dt);
}

}  // namespace engine
