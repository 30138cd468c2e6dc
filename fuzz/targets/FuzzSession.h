// The headless engine session a fuzzing process runs its inputs in: a null renderer, a fixed
// clock and seed, and a temporary writable directory (under $TMPDIR) removed at exit. Nothing
// reaches the network: the configuration's endpoints are cleared.
#pragma once

namespace fuzz {

class FuzzSession {
 public:
  // Once per process, before the first input; exits the process when no folder can be made.
  static void start();
};

}  // namespace fuzz
