// Checks on JSON text made before it reaches rapidjson: how deep it nests, and number exponents
// that rapidjson 1.1 would wrap.
#pragma once

#include <string>

namespace engine {

// The most significant digits an exponent may have; 1e999 already lies beyond every double.
constexpr int kMaxJsonExponentDigits = 4;

// False when brackets outside the strings nest deeper than `limit`.
bool jsonDepthWithin(const std::string& text, int limit);

// False when a number outside the strings has an exponent of more than kMaxJsonExponentDigits
// significant digits. rapidjson adds such an exponent to its count of fraction digits as int
// without a check: near INT_MIN the sum wraps and the power-of-ten table is read out of its
// bounds. Leading zeros of an exponent do not count.
bool jsonExponentsInRange(const std::string& text);

}  // namespace engine
