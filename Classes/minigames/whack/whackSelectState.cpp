/*
 * Hands out autoreleased slots and puts a used one back to its defaults.
 */
#include "minigames/whack/whackSelectState.h"

#include <new>

whackSelectState* whackSelectState::create() {
  return engine::createAutoreleased<whackSelectState>([](whackSelectState*) { return true; });
}

void whackSelectState::clear() {
  kind = 255;
  used = false;
}
