/*
 * Produces repeatable pseudo-random numbers from 128 bits of state: Seed fills the state, NextU32
 * advances it, and the Range overloads scale a draw. The static Random functions forward to the
 * current engine's generator, so their callers share one sequence.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace snapfit {

void RandomGenerator::Seed(uint64_t seed) {
  // splitmix64 spreads any seed (also 0) over the xorshift state.
  auto mix = [&seed]() {
    uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  state_[0] = mix();
  state_[1] = mix();
}

uint32_t RandomGenerator::NextU32() {
  // xorshift128+; the same sequence on every platform for the same seed.
  uint64_t s1 = state_[0];
  const uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return uint32_t((state_[1] + s0) >> 32);
}

int RandomGenerator::Range(int min, int max) {
  // Returns without a draw, so an empty range does not advance the sequence.
  if (max <= min) return min;
  // Widened first because max - min can overflow int. The product's upper half is the offset: span
  // 6 and draw 0x80000000 give 3.
  const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
  return int(int64_t(min) + int64_t((uint64_t(NextU32()) * span) >> 32));
}

float RandomGenerator::Range(float min, float max) {
  const float t = float(double(NextU32()) / 4294967295.0);  // [0, 1], both ends reachable
  return min + (max - min) * t;
}

int Random::Range(int min, int max) { return Engine::Current().random().Range(min, max); }
float Random::Range(float min, float max) { return Engine::Current().random().Range(min, max); }
void Random::InitState(uint64_t seed) { Engine::Current().random().Seed(seed); }

}  // namespace snapfit
