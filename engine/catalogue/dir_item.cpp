/*
 * Reads and writes an entry's sizes, local-header offset and start disk by choosing between a
 * central-header field and the matching Zip64 field, and decides whether an item is a folder. A
 * reader takes the Zip64 value only when the header field holds its marker. A writer puts the
 * marker there when the value does not fit below it.
 */
#include "engine/catalogue/dir_item.h"

namespace tolmera::engine {

uint64_t EntryCompressedSize(const TDirItem& item) {
  const uint32_t field = item.CentralHeader.CompressedSize;
  // A field holding the marker yields Zip64CompressedSize, while any other value, such as 1000, is
  // returned widened as it stands.
  return field == kZip64Marker32 ? item.Zip64CompressedSize : field;
}

uint64_t EntryUncompressedSize(const TDirItem& item) {
  const uint32_t field = item.CentralHeader.UncompressedSize;
  return field == kZip64Marker32 ? item.Zip64UncompressedSize : field;
}

uint64_t EntryHeaderOffset(const TDirItem& item) {
  const uint32_t field = item.CentralHeader.HeaderOffset;
  return field == kZip64Marker32 ? item.Zip64HeaderOffset : field;
}

uint32_t EntryStartDisk(const TDirItem& item) {
  const uint16_t field = item.CentralHeader.StartDisk;
  return field == kZip64Marker16 ? item.Zip64StartDisk : field;
}

void SetEntrySizes(TDirItem& item, uint64_t compressedSize, uint64_t uncompressedSize) {
  // The comparison is strict because a value equal to the marker would be read back as the marker.
  // Compressed 10 with uncompressed 5,000,000,000 marks both fields, not just one.
  const bool fit = compressedSize < kZip64Marker32 && uncompressedSize < kZip64Marker32;
  item.CentralHeader.CompressedSize = fit ? static_cast<uint32_t>(compressedSize) : kZip64Marker32;
  item.CentralHeader.UncompressedSize = fit ? static_cast<uint32_t>(uncompressedSize) : kZip64Marker32;
  // The Zip64 fields are set even when both sizes fit, so they always hold the true sizes.
  item.Zip64CompressedSize = compressedSize;
  item.Zip64UncompressedSize = uncompressedSize;
}

void SetEntryHeaderOffset(TDirItem& item, uint64_t offset) {
  if (offset < kZip64Marker32) {
    item.CentralHeader.HeaderOffset = static_cast<uint32_t>(offset);
  } else {
    item.CentralHeader.HeaderOffset = kZip64Marker32;
    item.Zip64HeaderOffset = offset;
  }
}

bool IsFolderItem(const TDirItem& item) {
  // Only the uncompressed size counts: some tools deflate folder entries into
  // two bytes of nothing.
  if (EntryUncompressedSize(item) != 0) return false;
  const std::u16string& name = item.EntryName;
  return (item.CentralHeader.ExternalAttributes & kDosAttributeDirectory) != 0 || name.empty() || name.back() == u'/';
}

}  // namespace tolmera::engine
