// TDirItem: one catalogue item per archive entry. It starts with the entry's
// 46-byte central-directory header (on the local-header scan, one built from
// the local header) and keeps what the records say about the entry once
// decoded. The fields of archive writing (TDirItemUpdate) stay at their
// defaults when reading.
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

// What archive writing keeps per item. Reading leaves all of it at its
// defaults, so a catalogue that is only read never allocates one.
struct TDirItemUpdate {
  std::u16string PriorName;
  bool IsDirty = false;
  std::string EntryPassword;
  std::shared_ptr<platform::Stream> SourceStream;
  bool OwnsSourceStream = false;
  uint32_t WorkPosition = 0;
  std::u16string SourcePath;
  uint8_t WorkingLevel = 0;
};

// Holds an item's TDirItemUpdate apart from the item, made on first write
// access. Copies are deep, as for every other field of the item.
class TDirItemUpdateSlot {
 public:
  TDirItemUpdateSlot() = default;
  TDirItemUpdateSlot(const TDirItemUpdateSlot& other) : update_(other.Copy()) {}
  TDirItemUpdateSlot(TDirItemUpdateSlot&&) noexcept = default;
  TDirItemUpdateSlot& operator=(const TDirItemUpdateSlot& other) {
    if (this != &other) update_ = other.Copy();
    return *this;
  }
  TDirItemUpdateSlot& operator=(TDirItemUpdateSlot&&) noexcept = default;

  // The fields as they stand: the defaults while none was made.
  const TDirItemUpdate& Get() const {
    static const TDirItemUpdate kDefaults;
    return update_ ? *update_ : kDefaults;
  }
  TDirItemUpdate& Edit() {
    if (!update_) update_ = std::make_unique<TDirItemUpdate>();
    return *update_;
  }

 private:
  std::unique_ptr<TDirItemUpdate> Copy() const {
    return update_ ? std::make_unique<TDirItemUpdate>(*update_) : nullptr;
  }

  std::unique_ptr<TDirItemUpdate> update_;
};

// The update path's fields (prior name, dirty mark, password, source stream
// and its ownership, work position, source path, working level) live in
// Update, apart from the fields that reading fills, so that a catalogue of
// many entries stays small.
// Why the catalogue already knows that an entry cannot be decoded in full.
enum class TZFEntryDamage : uint8_t {
  None = 0,
  Truncated = 1,  // its data runs past the end of the archive's data
  NotFound = 2,   // the central directory lists it, but no local header was found where it says
  Mismatch = 3,   // its local header (or descriptor) gives another CRC-32 than its central record
};

struct TDirItem {
  TZFCentralDirHeader CentralHeader{};
  std::u16string EntryName;   // decoded, "/" separators as stored
  std::string EntryComment;   // as stored
  std::vector<TZFExtraBlock> ExtraBlocks;  // every block of the extra area, owned
  TZFCryptoAlgorithm Cipher = caPkzipClassic;  // meaningful when flag bit 0 is set
  bool HasZip64Block = false;
  bool Selected = false;       // set by selection
  TZFProcessOperation PendingOperation = poAdd;  // set by a processing run
  uint16_t WorkingMethod = 0;  // the data's method: the header's, or the AES block's
  uint8_t SpareFlag = 0;
  TZFEntryDamage Damage = TZFEntryDamage::None;  // decoding fails at once unless None
  // HeaderNameFingerprint of the header's name bytes: decoding fails when the
  // local header's name differs (a damaged name in either record).
  uint32_t NameFingerprint = 0;
  uint32_t Zip64StartDisk = 0;
  uint64_t Zip64UncompressedSize = 0;
  uint64_t Zip64CompressedSize = 0;
  uint64_t Zip64HeaderOffset = 0;
  TDirItemUpdateSlot Update;   // update path
};

// The entry's sizes, local-header offset and start disk (the volume that
// holds its local header), each from the header field or, when that holds its
// all-ones marker, from the Zip64 field (0 when the ZIP64 block has none).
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

// The item stands for a folder: it holds no data, and its attributes (bit
// 0x10), an empty name or a name ending in "/" say so. An entry with data is
// a file whatever its attributes, so a damaged attribute cannot make its
// data vanish, and a nameless one fails as a file that cannot be created.
bool IsFolderItem(const TDirItem& item);

}  // namespace tolmera::engine
