// TDirItem: one catalogue item per archive entry. It starts with the entry's
// 46-byte central-directory header (on the local-header scan, one built from
// the local header) and keeps what the records say about the entry once
// decoded. The fields marked "update path" belong to archive writing and stay
// at their defaults when reading.
//
// A 32-bit size or offset in CentralHeader that holds 0xFFFFFFFF (a 16-bit
// disk number 0xFFFF) stands for the matching Zip64 field; the Entry*
// helpers below pick the right one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/catalogue/archive_enums.h"
#include "engine/format/crypto_algorithm.h"
#include "engine/format/extra_area.h"
#include "engine/format/records.h"
#include "platform/stream.h"

namespace tolmera::engine {

struct TDirItem {
  TZFCentralDirHeader CentralHeader{};
  std::u16string EntryName;   // decoded, "/" separators as stored
  std::u16string PriorName;   // update path
  std::string EntryComment;   // as stored
  std::vector<TZFExtraBlock> ExtraBlocks;  // every block of the extra area, owned
  TZFCryptoAlgorithm Cipher = caPkzipClassic;  // meaningful when flag bit 0 is set
  bool HasZip64Block = false;
  uint64_t Zip64UncompressedSize = 0;
  uint64_t Zip64CompressedSize = 0;
  uint64_t Zip64HeaderOffset = 0;
  uint32_t Zip64StartDisk = 0;
  bool IsDirty = false;                             // update path
  std::string EntryPassword;                        // update path
  std::shared_ptr<platform::Stream> SourceStream;   // update path
  bool OwnsSourceStream = false;                    // update path
  uint32_t WorkPosition = 0;                        // update path
  bool Selected = false;                            // set by selection
  std::u16string SourcePath;                        // update path
  uint16_t WorkingMethod = 0;  // the data's method: the header's, or the AES block's
  uint8_t WorkingLevel = 0;    // update path
  TZFProcessOperation PendingOperation = poAdd;  // set by a processing run
  uint8_t SpareFlag = 0;
};

// The entry's sizes, local-header offset and start disk, each from the header
// field or, when that holds its all-ones marker, from the Zip64 field.
uint64_t EntryCompressedSize(const TDirItem& item);
uint64_t EntryUncompressedSize(const TDirItem& item);
uint64_t EntryHeaderOffset(const TDirItem& item);
uint32_t EntryStartDisk(const TDirItem& item);

// Stores sizes so that both readings agree: the 32-bit fields when both sizes
// fit below the marker; otherwise both fields become markers and both values
// go to the Zip64 fields (a reader that takes both sizes from the Zip64
// fields when the compressed one is marked gets them right too).
void SetEntrySizes(TDirItem& item, uint64_t compressedSize, uint64_t uncompressedSize);
// Stores the local-header offset in the 32-bit field, or as a marker with the
// value in Zip64HeaderOffset when it does not fit below the marker.
void SetEntryHeaderOffset(TDirItem& item, uint64_t offset);

// The item counts as a folder: external attribute bit 0x10.
inline bool IsFolderItem(const TDirItem& item) {
  return (item.CentralHeader.ExternalAttributes & kDosAttributeDirectory) != 0;
}

}  // namespace tolmera::engine
