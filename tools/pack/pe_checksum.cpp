/*
 * Computes the PE CheckSum by streaming the file through a 1 MiB buffer, and writes it into the
 * header. StampPeChecksum relies on PeChecksum leaving the stream at its end, so it seeks back to
 * the field before writing.
 */
#include "tools/pack/pe_checksum.h"

#include <algorithm>
#include <vector>

namespace tolmera::pack {

namespace {
constexpr size_t kChunk = size_t{1} << 20;  // even: words never straddle two chunks
}

uint32_t PeChecksum(platform::Stream& file, int64_t checksumFieldOffset) {
  const int64_t size = file.Size();
  file.Seek(0, platform::SeekOrigin::Begin);
  std::vector<uint8_t> buffer(kChunk);
  uint64_t sum = 0;
  for (int64_t at = 0; at < size;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(size - at, static_cast<int64_t>(kChunk)));
    file.ReadBuffer(buffer.data(), n);
    // Each of the field's four bytes is zeroed only in the chunk that holds it, so a field split
    // across two chunks still counts as zero.
    for (int64_t field = checksumFieldOffset; field < checksumFieldOffset + 4; ++field) {
      if (field >= at && field < at + static_cast<int64_t>(n)) buffer[static_cast<size_t>(field - at)] = 0;
    }
    // An odd n occurs only in the last chunk, which is then shorter than kChunk, so buffer[n] lies
    // inside the buffer and pads the final word.
    if (n % 2 != 0) buffer[n] = 0;
    for (size_t i = 0; i < n; i += 2) sum += uint32_t{buffer[i]} | uint32_t{buffer[i + 1]} << 8;
    // Folding once per chunk keeps the sum far from overflow.
    sum = (sum & 0xFFFF) + (sum >> 16);
    at += static_cast<int64_t>(n);
  }
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  // For example, a folded sum of 0x1234 in a 65536-byte file gives 0x11234.
  return static_cast<uint32_t>(sum + static_cast<uint64_t>(size));
}

void StampPeChecksum(platform::Stream& file, int64_t checksumFieldOffset) {
  const uint32_t checksum = PeChecksum(file, checksumFieldOffset);
  const uint8_t bytes[4] = {static_cast<uint8_t>(checksum), static_cast<uint8_t>(checksum >> 8),
                            static_cast<uint8_t>(checksum >> 16), static_cast<uint8_t>(checksum >> 24)};
  // The field is written little-endian, low byte first.
  file.Seek(checksumFieldOffset, platform::SeekOrigin::Begin);
  file.WriteBuffer(bytes, sizeof bytes);
}

}  // namespace tolmera::pack
