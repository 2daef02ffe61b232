// TZFArchiveWriter: writes a ZIP archive entry by entry to a seekable
// stream, then its central directory and end records.
//
// What it writes:
// - Entry names as UTF-8; when a name is not plain ASCII, flag bit 11 and a
//   Unicode path block (0x7075) naming it again: Info-ZIP's unzip takes the
//   names of an MS-DOS host's entries for OEM text despite bit 11, but
//   honours that block.
// - Version made by: host 0 (MS-DOS), since the external attributes carry
//   Windows attribute bits (read-only, hidden, system, folder, archive) for
//   the Windows machines the archives are unpacked on. Readers that take a
//   Unix host's attributes from the high 16 bits would lose those bits.
// - MS-DOS date and time, as local time.
// - ZIP64 only where a value needs it: a local header gets a ZIP64 block
//   with both sizes when the file's size could reach 4 GiB; a central header
//   when a size or its offset does not fit 32 bits; the ZIP64 end record and
//   locator when the entry count, the directory's size or its offset does not
//   fit the end record.
// - No data descriptors: a local header whose CRC-32 and sizes are not known
//   when the data starts is written first and rewritten in place after it.
// - Encryption: AES-256 (AE-2 below kAe2BelowSize bytes, AE-1 otherwise;
//   method 99 with the AES block in both headers) or the traditional cipher.
//   Folders are never encrypted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/write/entry_cipher.h"
#include "engine/write/source_item.h"
#include "platform/stream.h"

namespace tolmera::engine {

struct TZFWriteSettings {
  TZFEncryption encryption = TZFEncryption::kNone;
  std::string password;                           // bytes as given
  std::optional<uint64_t> saltSeed;               // tests only: fixed salts
  std::optional<platform::LocalDateTime> fixedTime;  // every entry's time, instead of the files'
};

inline constexpr uint16_t kVersionMadeBy = 63;  // host 0 (MS-DOS), format version 6.3

class TZFArchiveWriter {
 public:
  // The archive starts at `out`'s position; its offsets count from there.
  TZFArchiveWriter(platform::Stream& out, TZFWriteSettings settings);
  ~TZFArchiveWriter();

  void AddFolder(const TZFSourceItem& folder);

  // Starts a file's entry with data of `method` (stored or deflated). When
  // `crc32` and `packedSize` (the data's bytes before encryption) are known
  // now, the local header is final at once; otherwise EndFile rewrites it.
  // The traditional cipher needs `crc32`.
  // An AES entry takes `cipher` from PrepareCipher when it is given.
  void BeginFile(const TZFSourceItem& file, uint16_t method, std::optional<uint32_t> crc32,
                 std::optional<uint64_t> packedSize, std::unique_ptr<TZFEntryCipher> cipher = nullptr);
  // AES archives: the cipher of `file`'s entry, made ahead so that its key
  // derivation can run on another thread. Draws the entry's salt now and
  // returns the derivation, to be called on any thread and its result given
  // to BeginFile. Call it for the files in the order they are written, so
  // that seeded salts stay where they were. Empty for other archives.
  std::function<std::unique_ptr<TZFEntryCipher>()> PrepareCipher(const TZFSourceItem& file);
  // The next bytes of the entry's data; encrypted in place when the entry is.
  void WriteData(std::vector<uint8_t>& bytes);
  // Drops the data written so far and starts the entry over as stored (a
  // deflated stream that did not shrink).
  void RestartStored();
  // Ends the entry whose data had `size` bytes before compression.
  void EndFile(uint32_t crc32, uint64_t size);

  // Writes the central directory and the end records.
  void Finish();

  // Bytes of data written for the current entry (before encryption).
  uint64_t CurrentPackedSize() const;

 private:
  struct Entry;
  void WriteLocalHeader(Entry& entry);
  std::vector<uint8_t> LocalHeaderBytes(const Entry& entry) const;
  void AppendCentralHeader(const Entry& entry);

  platform::Stream& out_;
  const TZFWriteSettings settings_;
  TZFSaltSource salts_;
  const int64_t base_;
  std::unique_ptr<Entry> current_;
  std::vector<uint8_t> directory_;
  uint64_t entryCount_ = 0;
};

}  // namespace tolmera::engine
