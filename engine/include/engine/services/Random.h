// The one seedable random source behind every generator the game names. The C-library style
// functions below all draw from it, so one seed fixes every roll. Safe from any thread.
// Unseeded, it starts from a fixed seed: runs are repeatable unless someone seeds it.
#pragma once

#include <cstdint>
#include <mutex>

namespace engine {

class Random {
 public:
  static Random& instance();
  static constexpr std::uint64_t kDefaultSeed = 0x5eed;

  void seed(std::uint64_t value);

  int nextInt();        // uniform in [0, 2^31 - 1]
  float nextFloat();    // uniform in [0, 1], both ends included
  double nextDouble();  // uniform in [0, 1)
  std::uint32_t nextUint32();
  std::uint64_t nextUint64();

 private:
  Random();
  std::uint64_t step();  // caller holds mutex_

  std::mutex mutex_;
  std::uint64_t state_[4];  // xoshiro256**
};

// C-library style calls on the shared source.
int rand();  // [0, RAND_MAX]
void srand(unsigned seed);
std::uint32_t arc4random();
long lrand48();    // [0, 2^31)
double drand48();  // [0, 1)
void srand48(long seed);
long random();  // [0, 2^31)
void srandom(unsigned seed);

}  // namespace engine
