/*
 * Reads an int and clamps it for the caller, logging only when the value had to change; lo must
 * not exceed hi.
 */
#include "state/StoredRange.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/services/UserDefault.h"

int storedIntInRange(const std::string& key, int fallback, int lo, int hi) {
  const int stored = engine::UserDefault::getInstance()->getIntegerForKey(key, fallback);
  const int kept = std::clamp(stored, lo, hi);
  if (kept != stored)
    engine::logError("store: %s holds %d, outside %d to %d; taken as %d", key.c_str(), stored, lo, hi, kept);
  return kept;
}
