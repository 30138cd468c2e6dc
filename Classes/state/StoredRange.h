// A number the game computes with, read from the store within the range the game gives it. The
// store keeps whatever int a file holds (one written by something else, or by an older build);
// a value outside [lo, hi] is clamped to the nearer end and logged, so that no sum, index or
// picture name made from it leaves the range. The stored value itself is left as it is.
#pragma once

#include <string>

int storedIntInRange(const std::string& key, int fallback, int lo, int hi);
