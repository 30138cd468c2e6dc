/*
 * Holds the process's single Counters object, built on first use.
 */
#include "engine/base/Counters.h"

namespace engine {

Counters& counters() {
  static Counters c;
  return c;
}

}  // namespace engine
