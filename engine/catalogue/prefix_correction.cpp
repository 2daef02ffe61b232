/*
 * Finds where an archive starts inside a larger stream and rebases its local-header offsets.
 * DetectPrefixLength searches forward from item 0's stored offset for a local header that agrees
 * with the catalogue's first entry and returns its position. CorrectHeaderOffsets then takes that
 * position and, when item 0's stored offset is below it, adds the difference to every item's
 * offset.
 */
#include "engine/catalogue/prefix_correction.h"

#include "engine/catalogue/stream_window.h"
#include "engine/format/extra_area.h"
#include "engine/format/zip64_block.h"

namespace tolmera::engine {

namespace {

// The local header at `at` belongs to `item`, the catalogue's first entry.
bool AgreesWith(const TDirItem& item, const TZFLocalFileHeader& local, std::span<const uint8_t> extraArea) {
  const TZFCentralDirHeader& central = item.CentralHeader;
  if (local.VersionNeeded != central.VersionNeeded || local.Method != central.Method ||
      local.DosTime != central.DosTime || local.DosDate != central.DosDate) {
    return false;
  }
  // With bit 3 set, the local CRC-32 and sizes are left to a descriptor, so only the fields above
  // are compared.
  if ((local.Flags & kFlagDataDescriptor) != 0) return true;
  TZFZip64Values zip64;
  const auto blocks = ParseExtraArea(extraArea);
  if (const auto* block = FindExtraBlock(blocks, kZip64ExtraId)) {
    ReadZip64Block(block->Data, Zip64MarkersOf(local), zip64);
  }
  const uint64_t compressed = local.CompressedSize == kZip64Marker32 ? zip64.CompressedSize : local.CompressedSize;
  const uint64_t uncompressed =
      local.UncompressedSize == kZip64Marker32 ? zip64.UncompressedSize : local.UncompressedSize;
  return local.Crc32 == central.Crc32 && compressed == EntryCompressedSize(item) &&
         uncompressed == EntryUncompressedSize(item);
}

}  // namespace

int64_t DetectPrefixLength(platform::Stream& stream, TZFDirArray& catalogue, int64_t directoryEnd) {
  if (catalogue.Count() == 0) return directoryEnd;
  const TDirItem& first = catalogue.ItemAt(0);
  const uint64_t start = EntryHeaderOffset(first);
  TZFStreamWindow window(stream, stream.Size());
  if (start > static_cast<uint64_t>(window.Size())) return 0;
  for (int64_t from = static_cast<int64_t>(start);;) {
    const auto hit = window.FindSignature(from, {kLocalFileHeaderSignature});
    if (!hit) return 0;
    const int64_t at = hit->Position;
    // Each rejected hit moves the search one byte on, so a "PK" inside file data does not stop it.
    from = at + 1;
    platform::ByteReader reader(window.At(at, TZFLocalFileHeader::kSize));
    const auto local = ReadRecord<TZFLocalFileHeader>(reader);
    if (!local) continue;  // fewer than 30 bytes left
    const int64_t nameAt = at + static_cast<int64_t>(TZFLocalFileHeader::kSize);
    if (window.At(nameAt, local->NameLength).size() != local->NameLength) continue;
    // A header at position 0 leaves nothing before the archive, so it is taken without comparing
    // fields.
    if (at == 0) return 0;
    const auto extra = window.At(nameAt + local->NameLength, local->ExtraLength);
    if (AgreesWith(first, *local, extra)) return at;
  }
}

void CorrectHeaderOffsets(TZFDirArray& catalogue, int64_t prefixLength) {
  if (prefixLength <= 0 || catalogue.Count() == 0) return;
  // Item 0's local header was found at the prefix length: when its stored
  // offset says otherwise, every offset counts from the archive's start.
  const uint64_t stored = EntryHeaderOffset(catalogue.ItemAt(0));
  if (stored >= static_cast<uint64_t>(prefixLength)) return;
  // For a prefix of 4096 bytes and a stored item-0 offset of 0, the shift is 4096, and an item
  // stored at 1000 moves to 5096.
  const uint64_t shift = static_cast<uint64_t>(prefixLength) - stored;
  for (int32_t i = 0; i < catalogue.Count(); ++i) {
    TDirItem& item = catalogue.ItemAt(i);
    // A marker in the 32-bit field means the real offset lives in the ZIP64 field, so that field
    // is moved instead.
    if (item.CentralHeader.HeaderOffset == kZip64Marker32) {
      item.Zip64HeaderOffset += shift;
    } else {
      SetEntryHeaderOffset(item, uint64_t{item.CentralHeader.HeaderOffset} + shift);
    }
  }
}

}  // namespace tolmera::engine
