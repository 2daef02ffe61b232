// The ZIP64 extended-information block (ID 0x0001). It holds, in this fixed
// order, only the values whose header field carries its all-ones marker:
// uncompressed size (u64), compressed size (u64), local-header offset (u64),
// start disk (u32, of which the engine takes the low 16 bits).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/format/records.h"

namespace tolmera::engine {

// Which header fields defer to the ZIP64 block.
struct TZFZip64Markers {
  bool UncompressedSize = false;
  bool CompressedSize = false;
  bool HeaderOffset = false;
  bool StartDisk = false;
};

TZFZip64Markers Zip64MarkersOf(const TZFCentralDirHeader& header);
// A local header has no offset or disk field: only the sizes can be marked.
TZFZip64Markers Zip64MarkersOf(const TZFLocalFileHeader& header);

// What the ZIP64 blocks of an entry gave. Fields never read stay 0.
struct TZFZip64Values {
  bool HasZip64Block = false;  // any 0x0001 block was present, whatever it held
  uint64_t UncompressedSize = 0;
  uint64_t CompressedSize = 0;
  uint64_t HeaderOffset = 0;
  uint32_t StartDisk = 0;
  bool operator==(const TZFZip64Values&) const = default;
};

// Reads one block's data into `values`: each marked value in the fixed order.
// A marked value that does not lie wholly inside the data is not taken, and
// nothing after it is; values not taken keep what they held. Always sets
// HasZip64Block.
void ReadZip64Block(std::span<const uint8_t> data, const TZFZip64Markers& markers,
                    TZFZip64Values& values);

// The data of a block holding the given values, in the fixed order.
std::vector<uint8_t> Zip64BlockData(std::optional<uint64_t> uncompressedSize,
                                    std::optional<uint64_t> compressedSize,
                                    std::optional<uint64_t> headerOffset,
                                    std::optional<uint32_t> startDisk);

}  // namespace tolmera::engine
