/*
 * Copies one directory entry's decoded description into catalogue item i; the caller sizes the
 * catalogue first so that i is a valid index.
 */
#include "engine/catalogue/catalogue_item.h"

#include "engine/format/entry_description.h"
#include "engine/format/entry_name.h"

namespace tolmera::engine {

void FillCatalogueItem(TZFDirArray& catalogue, int32_t i, const TZFCentralDirHeader& header,
                       std::span<const uint8_t> nameBytes, std::span<const uint8_t> extraArea,
                       std::span<const uint8_t> comment, bool oemFileNames) {
  TZFEntryDescription entry = DescribeEntry(header, nameBytes, extraArea, oemFileNames);
  // The Unicode name that DescribeEntry finds wins over the header name. SetName runs first, so an
  // index error or a name-list mismatch is raised before any other field of the item is written.
  catalogue.SetName(i, entry.UnicodeName ? std::move(*entry.UnicodeName) : std::move(entry.HeaderName));
  TDirItem& item = catalogue.ItemAt(i);
  item.CentralHeader = header;
  item.WorkingMethod = entry.WorkingMethod;
  item.Cipher = entry.Cipher;
  item.ExtraBlocks = std::move(entry.ExtraBlocks);
  item.HasZip64Block = entry.Zip64.HasZip64Block;
  item.Zip64UncompressedSize = entry.Zip64.UncompressedSize;
  item.Zip64CompressedSize = entry.Zip64.CompressedSize;
  item.Zip64HeaderOffset = entry.Zip64.HeaderOffset;
  item.Zip64StartDisk = entry.Zip64.StartDisk;
  item.EntryComment.assign(comment.begin(), comment.end());
  // The fingerprint comes from the raw name bytes only, so it does not depend on the OEM or ANSI
  // choice.
  item.NameFingerprint = HeaderNameFingerprint(nameBytes);
}

}  // namespace tolmera::engine
