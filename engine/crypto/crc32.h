// The CRC-32 of the ZIP format: reflected polynomial 0xEDB88320, one 256-entry
// table. The entry check runs an accumulator that starts at 0xFFFFFFFF and
// takes its bitwise NOT at the end; the traditional cipher uses the bare step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolmera::engine {

// Crc32Table[i]: the CRC-32 remainder of the byte i.
extern const std::array<uint32_t, 256> Crc32Table;

// One byte step, without initial or final inversion:
// Table[(value XOR byte) AND 0xFF] XOR (value >> 8).
inline uint32_t Crc32Step(uint32_t value, uint8_t byte) {
  return Crc32Table[(value ^ byte) & 0xFF] ^ (value >> 8);
}

// Runs Crc32Step over `count` bytes: the same result as the byte loop, several
// bytes at a time. A count of 0 returns `value` unchanged.
uint32_t Crc32Update(uint32_t value, const uint8_t* data, size_t count);

// The finished CRC-32 of a buffer: NOT Crc32Update(0xFFFFFFFF, data, count).
inline uint32_t Crc32(const uint8_t* data, size_t count) {
  return ~Crc32Update(0xFFFFFFFFu, data, count);
}

// The finished CRC-32 of A followed by B, from Crc32(A), Crc32(B) and the
// length of B (any length, 0 included), in at most 64 small multiplications:
// pieces of one stream can be summed apart, on several threads, and joined.
uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB);

}  // namespace tolmera::engine
