// A small PE32+ image for tests of what lies behind an executable's image:
// one section whose raw data ends at kFixtureImageEnd, then the appended
// bytes, then (when signed) a certificate table named by the security
// directory, as signing leaves it at the very end of the file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolmera::testing {

inline constexpr size_t kFixtureOptionalAt = 64 + 24;
inline constexpr size_t kFixtureOptionalSize = 240;  // PE32+ with 16 data directories
inline constexpr uint32_t kFixtureImageEnd = 1024;

inline void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The image, then `appended`, then a certificate table of `certificateSize`
// bytes (0xCC; none when 0) that the security directory names.
inline std::vector<uint8_t> SignedPeImage(const std::vector<uint8_t>& appended, uint32_t certificateSize) {
  std::vector<uint8_t> bytes(kFixtureImageEnd, 0);
  bytes[0] = 'M', bytes[1] = 'Z';
  bytes[0x3C] = 64;
  const uint8_t coff[8] = {'P', 'E', 0, 0, 0x64, 0x86, 1, 0};
  std::copy(std::begin(coff), std::end(coff), bytes.begin() + 64);
  bytes[64 + 20] = kFixtureOptionalSize;
  bytes[kFixtureOptionalAt] = 0x0B, bytes[kFixtureOptionalAt + 1] = 0x02;
  PutLe32(bytes, kFixtureOptionalAt + 108, 16);
  PutLe32(bytes, kFixtureOptionalAt + 144, static_cast<uint32_t>(kFixtureImageEnd + appended.size()));
  PutLe32(bytes, kFixtureOptionalAt + 148, certificateSize);
  const size_t section = kFixtureOptionalAt + kFixtureOptionalSize;
  PutLe32(bytes, section + 16, kFixtureImageEnd - 512);
  PutLe32(bytes, section + 20, 512);
  bytes.insert(bytes.end(), appended.begin(), appended.end());
  bytes.insert(bytes.end(), certificateSize, 0xCC);
  return bytes;
}

}  // namespace tolmera::testing
