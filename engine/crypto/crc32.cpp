#include "engine/crypto/crc32.h"

#include "engine/crypto/byte_order.h"
#include "engine/crypto/cpu_features.h"

namespace tolmera::engine {

namespace {

using SliceTables = std::array<std::array<uint32_t, 256>, 8>;

// Slice k holds the CRC of byte i followed by k zero bytes, so eight input
// bytes fold into the value with eight independent look-ups.
constexpr SliceTables MakeSliceTables() {
  SliceTables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    for (int k = 1; k < 8; ++k) {
      const uint32_t previous = tables[k - 1][i];
      tables[k][i] = tables[0][previous & 0xFF] ^ (previous >> 8);
    }
  }
  return tables;
}

constexpr SliceTables kSlices = MakeSliceTables();

}  // namespace

#if defined(__x86_64__) || defined(__i386__)
// crc32_clmul.cpp: `count` at least 64 and a multiple of 16.
uint32_t Crc32UpdateClmul(uint32_t value, const uint8_t* data, size_t count);
#endif

constinit const std::array<uint32_t, 256> Crc32Table = kSlices[0];

uint32_t Crc32Update(uint32_t value, const uint8_t* data, size_t count) {
#if defined(__x86_64__) || defined(__i386__)
  if (count >= 64 && UsePclmul()) {
    const size_t bulk = count & ~size_t{15};
    value = Crc32UpdateClmul(value, data, bulk);
    data += bulk;
    count -= bulk;
  }
#endif
  while (count >= 8) {
    const uint32_t low = LoadLittle32(data) ^ value;
    const uint32_t high = LoadLittle32(data + 4);
    value = kSlices[7][low & 0xFF] ^ kSlices[6][(low >> 8) & 0xFF] ^ kSlices[5][(low >> 16) & 0xFF] ^
            kSlices[4][low >> 24] ^ kSlices[3][high & 0xFF] ^ kSlices[2][(high >> 8) & 0xFF] ^
            kSlices[1][(high >> 16) & 0xFF] ^ kSlices[0][high >> 24];
    data += 8;
    count -= 8;
  }
  while (count-- > 0) value = Crc32Step(value, *data++);
  return value;
}

}  // namespace tolmera::engine
