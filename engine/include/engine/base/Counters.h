// Live-object and per-frame counters, read by tests and benchmarks. Engine thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct Counters {
  long liveNodes = 0;
  long liveListeners = 0;
  long liveTimers = 0;
  long runningActions = 0;
  long drawCalls = 0;             // in the last frame drawn
  long textureSwitches = 0;       // in the last frame drawn
  std::int64_t textureBytes = 0;  // decoded pixels resident in textures
};

Counters& counters();

}  // namespace engine
