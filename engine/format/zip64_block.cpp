/*
 * Turns header fields that hold all-ones markers into flags, reads the marked values from a ZIP64
 * block in its fixed order, and builds such a block from optional values. A reader calls
 * Zip64MarkersOf on a header first, then passes those markers to ReadZip64Block for each 0x0001
 * block.
 */
#include "engine/format/zip64_block.h"

#include "platform/byte_reader.h"

namespace tolmera::engine {

TZFZip64Markers Zip64MarkersOf(const TZFCentralDirHeader& header) {
  return {
      .UncompressedSize = header.UncompressedSize == kZip64Marker32,
      .CompressedSize = header.CompressedSize == kZip64Marker32,
      .HeaderOffset = header.HeaderOffset == kZip64Marker32,
      .StartDisk = header.StartDisk == kZip64Marker16,
  };
}

TZFZip64Markers Zip64MarkersOf(const TZFLocalFileHeader& header) {
  return {
      .UncompressedSize = header.UncompressedSize == kZip64Marker32,
      .CompressedSize = header.CompressedSize == kZip64Marker32,
  };
}

void ReadZip64Block(std::span<const uint8_t> data, const TZFZip64Markers& markers,
                    TZFZip64Values& values) {
  // Set before any read, so an empty or short block still records that it was present.
  values.HasZip64Block = true;
  platform::ByteReader reader(data);
  // A failed read leaves the reader failed, so every later read fails too.
  const auto take64 = [&reader](bool marked, uint64_t& field) {
    // An unmarked value takes no bytes: with only HeaderOffset marked, the offset comes from data
    // bytes 0 to 7.
    if (!marked) return;
    const uint64_t value = reader.u64();
    if (reader.ok()) field = value;
  };
  take64(markers.UncompressedSize, values.UncompressedSize);
  take64(markers.CompressedSize, values.CompressedSize);
  take64(markers.HeaderOffset, values.HeaderOffset);
  if (markers.StartDisk) {
    // A u16 read of the little-endian u32 disk field yields its low 16 bits.
    const uint16_t disk = reader.u16();
    if (reader.ok()) values.StartDisk = disk;
  }
}

std::vector<uint8_t> Zip64BlockData(std::optional<uint64_t> uncompressedSize,
                                    std::optional<uint64_t> compressedSize,
                                    std::optional<uint64_t> headerOffset,
                                    std::optional<uint32_t> startDisk) {
  std::vector<uint8_t> data;
  record_detail::FieldWriter write(data);
  // Absent values are skipped so the present ones pack together in the fixed order, uncompressed
  // size first.
  for (const auto& value : {uncompressedSize, compressedSize, headerOffset}) {
    if (value) write(*value);
  }
  // startDisk goes out as 4 bytes, so a block holding all four values is 28 bytes.
  if (startDisk) write(*startDisk);
  return data;
}

}  // namespace tolmera::engine
