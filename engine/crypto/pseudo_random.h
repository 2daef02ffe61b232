// The pseudo-random generator of the writing side: filler bytes of the
// traditional encryption header and AES salts. Seeded from the clock; two
// generators made in the same clock tick still get different seeds.
#pragma once

#include <cstdint>

namespace tolmera::engine {

class TZFPseudoRandom {
 public:
  // Seeded from the clock.
  TZFPseudoRandom();
  explicit TZFPseudoRandom(uint64_t seed) : state_(seed) {}

  uint32_t Next();
  // A value from 0 to range - 1; range must not be 0.
  uint32_t Below(uint32_t range);

 private:
  uint64_t state_;
};

}  // namespace tolmera::engine
