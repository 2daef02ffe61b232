/*
 * Seeds each generator from the clock mixed with a process-wide counter, then produces 32-bit
 * values with splitmix64. Below maps a value into a range without division.
 */
#include "engine/crypto/pseudo_random.h"

#include <atomic>
#include <chrono>

namespace tolmera::engine {

namespace {

uint64_t ClockSeed() {
  static std::atomic<uint64_t> sequence{0};
  const auto ticks = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // The counter multiplied by an odd constant gives generators created in the same clock tick
  // different seeds.
  return ticks ^ (sequence.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

TZFPseudoRandom::TZFPseudoRandom() : state_(ClockSeed()) {}

// splitmix64: every seed, zero included, gives a full-period sequence.
uint32_t TZFPseudoRandom::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

uint32_t TZFPseudoRandom::Below(uint32_t range) {
  // Multiply-shift scaling: with Next() = 0x80000000 and range 255, the result is (0x80000000 ×
  // 255) >> 32 = 127.
  return static_cast<uint32_t>((uint64_t{Next()} * range) >> 32);
}

}  // namespace tolmera::engine
