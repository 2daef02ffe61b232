// The local-header scan: rebuilding the catalogue from the local headers when
// the end record cannot be used. The stream is read forward once, in large
// blocks, looking for record signatures, from a start the caller gives (an
// executable's image is never scanned: its program code holds the
// signature's four bytes).
//
// - Every local header with at least 30 bytes after its position and an
//   extra area of at most 260 bytes is an entry, recorded with its absolute
//   position (64-bit). A zero byte ends its name, as in the central directory.
// - Sizes come from the header, or from its ZIP64 block where the header holds
//   0xFFFFFFFF markers. An entry whose name or data runs past the end of the
//   stream is kept and marked Truncated.
// - When an entry's sizes are known (flag bit 3 clear), the scan resumes after
//   its data, so an archive stored inside an entry is not taken for entries of
//   the outer one. (When its data would pass the end of the stream, the scan
//   resumes 4 bytes after the header instead.)
// - When flag bit 3 defers CRC and sizes to a data descriptor, the entry waits
//   for one: the first descriptor after its data whose compressed size equals
//   its distance from the data start. Descriptors are recognised in all four
//   shapes: with the signature (16 bytes, or 24 with 64-bit sizes, the one the
//   bytes after it agree with, else the one the entry's ZIP64 use suggests),
//   and without it (12 or 20 bytes, found as the bytes just before the next
//   record signature). Local headers met while an entry waits are taken as
//   entries only until its descriptor turns up: they lay inside its data and
//   are dropped then. The scan goes on after the descriptor. An entry whose
//   descriptor never turns up keeps the local header's values and is marked
//   Truncated (where its data ends is unknown); the headers found after it
//   stay.
// Every byte is searched at most once, whatever the shapes, so the scan is
// linear in the stream size.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/catalogue/stream_window.h"
#include "engine/format/records.h"

namespace tolmera::engine {

// The local header's largest extra area that the scan accepts.
constexpr uint16_t kScanMaximumExtraLength = 260;

struct TZFDescriptorValues {
  uint32_t Crc32 = 0;
  uint64_t CompressedSize = 0;
  uint64_t UncompressedSize = 0;
  bool operator==(const TZFDescriptorValues&) const = default;
};

struct TZFScannedEntry {
  // Built from the local header: version made by (the version needed, until
  // a central record of the entry gives its own) and needed, flags, method,
  // time, date, CRC-32, sizes, name and extra lengths; comment length, start
  // disk, internal and external attributes and the offset are left 0.
  TZFCentralDirHeader Header;
  std::vector<uint8_t> NameBytes;  // empty when the name passes the end of the stream
  std::vector<uint8_t> ExtraArea;  // cut at the end of the stream
  int64_t Position = 0;            // of the local header
  bool UsesZip64 = false;          // a ZIP64 block or marked sizes in the local header
  std::optional<TZFDescriptorValues> Descriptor;  // found for a flag-bit-3 entry
  bool Truncated = false;  // name or data past the end of the stream, or no descriptor found
  bool DisagreesWithDirectory = false;  // set by MeetCentralDirectory (met_directory.h)
};

struct TZFScanResult {
  std::vector<TZFScannedEntry> Entries;  // in stream order
  int64_t End = 0;  // where the last entry (its data, its descriptor) ends as far as known
};

// The entries of the stream behind `window` from `start` on. Raises native
// 35 when there is no entry: no local-header signature with 30 bytes after
// it and an extra area the scan accepts.
TZFScanResult ScanLocalHeaders(TZFStreamWindow& window, int64_t start);

}  // namespace tolmera::engine
