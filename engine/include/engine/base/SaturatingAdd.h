// Addition for stored counts and balances: a value read back from a store can be anything an int
// holds, and one more than INT_MAX must stay INT_MAX, not wrap to a negative count.
#pragma once

#include <limits>

namespace engine {

inline int saturatingAdd(int a, int b) {
  int sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace engine
