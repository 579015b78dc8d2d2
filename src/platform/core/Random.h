#pragma once
// The engine's one random generator. Unseeded in play, seeded in tests
// (--seed). Integer ranges exclude the upper bound; float ranges include both.
#include <cstdint>

namespace snapfit {

class RandomGenerator final {
 public:
  explicit RandomGenerator(uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // A whole number in [min, max); min when max <= min.
  int Range(int min, int max);
  // A float in [min, max], both bounds reachable.
  float Range(float min, float max);

 private:
  uint64_t state_[2] = {1, 2};
};

// Static access to the running engine's generator.
class Random final {
 public:
  static int Range(int min, int max);
  static float Range(float min, float max);
  static void InitState(uint64_t seed);
};

}  // namespace snapfit
