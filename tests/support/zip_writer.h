// A test-only ZIP writer: builds small archives in memory, including the odd
// ones real archives contain (raw name bytes, any flag bits and extra areas,
// data descriptors of every shape, ZIP64 blocks with normal sizes, a prefix
// before the archive, a wrong comment length, bytes after the end record).
// It writes through the engine's own record writers; tests that must not
// share a fault between writer and reader also read archives made by other
// tools.
//
//   ZipArchiveSpec spec;
//   spec.entries.push_back({.name = "a.txt", .data = Bytes("hello")});
//   spec.trailer = {1, 2, 3, 4, 5, 6};
//   BuiltZip zip = BuildZip(spec);
//   auto bad = MessWith(zip.bytes, [](std::vector<uint8_t>& b) { b[0x2d]++; });
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/format/records.h"

namespace tolmera::test {

// How an entry carries ZIP64 information.
enum class Zip64Use {
  kNone,       // no ZIP64 block
  kBlockOnly,  // header fields keep their real values, a ZIP64 block repeats them anyway
  kMarked,     // header sizes (and the central offset) hold 0xFFFFFFFF, the block holds the values
};

// One entry. The defaults make a plain stored file; designated initialisers
// pick what a test needs.
struct ZipEntrySpec {
  std::string name{};           // raw name bytes, stored as they are in both headers
  std::vector<uint8_t> data{};  // the content; CRC-32 and uncompressed size come from it
  bool deflate = false;       // method 8 (raw deflate through zlib), else 0
  // Written as the entry's data in place of `data` (stored) or its deflated
  // form, for ciphertext or damaged streams; the compressed size follows it.
  std::optional<std::vector<uint8_t>> storedBytes{};
  std::optional<uint16_t> method{};  // overrides the method field (9, 99, ...)
  std::optional<uint32_t> crc32{};   // overrides the CRC-32 of `data`
  uint16_t flags = 0;
  uint16_t versionNeeded = 20;
  uint16_t versionMadeBy = 20;  // host 0 (MS-DOS)
  uint16_t dosDate = 0x5A21;    // 2025-01-01
  uint16_t dosTime = 0x6000;    // 12:00:00
  uint32_t externalAttributes = 0x20;
  std::vector<uint8_t> localExtra{};    // the local header's extra area, verbatim
  std::vector<uint8_t> centralExtra{};  // the central header's extra area, verbatim
  std::string comment{};
  // A descriptor after the data. Sets flag bit 3 and leaves CRC-32 and sizes
  // of the local header 0 (0xFFFFFFFF sizes with kMarked), as streaming
  // writers do; the central header keeps the real values.
  std::optional<engine::TZFDescriptorForm> descriptor{};
  Zip64Use zip64 = Zip64Use::kNone;  // ZIP64 blocks go before the extra areas above
};

struct ZipArchiveSpec {
  std::vector<uint8_t> prefix{};        // bytes before the first local header
  bool offsetsIncludePrefix = false;  // offsets count from the file start, not the archive start
  std::vector<ZipEntrySpec> entries{};
  std::string comment{};
  int commentLengthDelta = 0;    // added to the end record's comment length (a wrong length)
  bool zip64EndRecord = false;   // ZIP64 end record and locator; the end record then holds
                                 // 0xFFFF counts and 0xFFFFFFFF size and offset
  std::vector<uint8_t> trailer{};  // bytes after the end record and its comment
};

struct BuiltZip {
  std::vector<uint8_t> bytes;
  std::vector<uint64_t> localHeaderPositions;  // file positions, one per entry
  uint64_t centralDirectoryPosition = 0;       // file position of the first central header
  uint64_t endRecordPosition = 0;              // file position of the end record
};

BuiltZip BuildZip(const ZipArchiveSpec& spec);

// Raw deflate data (no zlib header) of `data`, as ZIP method 8 stores it.
std::vector<uint8_t> Deflate(std::span<const uint8_t> data);
// CRC-32 as ZIP uses it.
uint32_t Crc32(std::span<const uint8_t> data);
// The bytes of a text.
std::vector<uint8_t> Bytes(std::string_view text);

// A stored entry under the traditional cipher with `password` (its bytes as
// given). The encryption header is fixed, not drawn at random, so that which
// wrong passwords pass its check byte is the same in every run.
ZipEntrySpec TraditionalStoredEntry(std::string name, std::vector<uint8_t> data, std::string_view password);

// A copy of `bytes` changed by `mess`: a damaged variant of a good fixture in one line.
std::vector<uint8_t> MessWith(std::vector<uint8_t> bytes,
                              const std::function<void(std::vector<uint8_t>&)>& mess);

}  // namespace tolmera::test
