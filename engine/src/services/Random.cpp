/*
 * Produces repeatable pseudo-random numbers from one shared xoshiro256** generator and offers them
 * under the names of the C library functions. seed expands a value into four state words, step
 * advances them, and the public methods cut their results from its 64-bit output. The same seed
 * and order of calls give the same numbers.
 */
#include "engine/services/Random.h"

#include <cstdlib>

namespace engine {
namespace {

// Advances x through the reference, so successive calls in seed give different words.
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// k must lie in 1 to 63, since a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random& Random::instance() {
  static Random r;
  return r;
}

Random::Random() { seed(kDefaultSeed); }

void Random::seed(std::uint64_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // splitmix never yields four zero words, the one state xoshiro cannot leave.
  for (std::uint64_t& s : state_) s = splitmix(value);
}

// Takes no lock itself: the caller must hold mutex_.
std::uint64_t Random::step() {
  std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

std::uint64_t Random::nextUint64() {
  std::lock_guard<std::mutex> lock(mutex_);
  return step();
}

std::uint32_t Random::nextUint32() { return static_cast<std::uint32_t>(nextUint64() >> 32); }

// Dropping 33 bits leaves 31, so the result is never negative.
int Random::nextInt() { return static_cast<int>(nextUint64() >> 33); }

// 2^24 evenly spaced steps, each exact in a float, with 1 itself reachable.
float Random::nextFloat() { return static_cast<float>(nextUint64() >> 40) / 16777215.0f; }

// 53 bits fit a double exactly, giving 0 up to 1 - 2^-53, never 1.
double Random::nextDouble() { return static_cast<double>(nextUint64() >> 11) * 0x1.0p-53; }

int rand() {
  // The sum is done in 64 bits because RAND_MAX + 1 can overflow an int.
  return static_cast<int>(Random::instance().nextUint64() % (static_cast<std::uint64_t>(RAND_MAX) + 1));
}
void srand(unsigned seed) { Random::instance().seed(seed); }
std::uint32_t arc4random() { return Random::instance().nextUint32(); }
long lrand48() { return static_cast<long>(Random::instance().nextInt()); }
double drand48() { return Random::instance().nextDouble(); }
void srand48(long seed) { Random::instance().seed(static_cast<std::uint64_t>(seed)); }
long random() { return static_cast<long>(Random::instance().nextInt()); }
void srandom(unsigned seed) { Random::instance().seed(seed); }

}  // namespace engine
