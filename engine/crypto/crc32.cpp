#include "engine/crypto/crc32.h"

#include <zlib.h>

#include "engine/crypto/cpu_features.h"

namespace tolmera::engine {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

}  // namespace

#if defined(__x86_64__) || defined(__i386__)
// crc32_clmul.cpp: `count` at least 64 and a multiple of 16.
uint32_t Crc32UpdateClmul(uint32_t value, const uint8_t* data, size_t count);
#endif

constinit const std::array<uint32_t, 256> Crc32Table = MakeTable();

// Without carry-less multiplication, and for the tail, zlib's CRC-32 (the
// same polynomial, several bytes at a time): the stub carries zlib anyway,
// so it does not carry a second set of tables. zlib inverts before and after.
uint32_t Crc32Update(uint32_t value, const uint8_t* data, size_t count) {
#if defined(__x86_64__) || defined(__i386__)
  if (count >= 64 && UsePclmul()) {
    const size_t bulk = count & ~size_t{15};
    value = Crc32UpdateClmul(value, data, bulk);
    data += bulk;
    count -= bulk;
  }
#endif
  if (count == 0) return value;
  return ~static_cast<uint32_t>(crc32_z(~value, data, count));
}

}  // namespace tolmera::engine
