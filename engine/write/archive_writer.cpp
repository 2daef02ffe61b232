/*
 * Streams a ZIP archive to an output stream. Each file gets a local header, an optional cipher
 * header, its data and a cipher trailer, while a matching central-directory header builds up in
 * memory. BeginFile, any number of WriteData calls (RestartStored can rewind to stored data) and
 * EndFile must come in that order, one file at a time; AddFolder writes a folder in one step. When
 * the CRC or packed size is unknown at BeginFile, EndFile seeks back and rewrites the local
 * header. Finish writes the gathered directory and the end records, with offsets counted from the
 * stream position at construction.
 */
#include "engine/write/archive_writer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/format/aes_block.h"
#include "engine/format/dos_date_time.h"
#include "engine/format/extra_area.h"
#include "engine/format/records.h"
#include "engine/format/unicode_path_block.h"
#include "engine/format/zip64_block.h"
#include "engine/format/zip_constants.h"
#include "platform/text.h"

namespace tolmera::engine {

namespace {

constexpr uint16_t kVersionDefault = 20;
constexpr uint16_t kVersionZip64 = 45;
constexpr uint16_t kVersionAes = 51;
constexpr uint8_t kAes256Strength = 3;
constexpr uint64_t kLimit32 = kZip64Marker32;  // a value from here on needs ZIP64
// Room for what a cipher adds: a file this close to 4 GiB gets a ZIP64 local header.
constexpr uint64_t kCipherRoom = 64;

bool IsAscii(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TZFDosDateTime DosTimeOf(const platform::LocalDateTime& t) {
  return EncodeDosDateTime({t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second});
}

// Values from 0xFFFFFFFF up become the marker: 0xFFFFFFFE stays, 0x100000000 becomes 0xFFFFFFFF.
uint32_t Low32(uint64_t value) { return value >= kLimit32 ? kZip64Marker32 : static_cast<uint32_t>(value); }

// Files below kAe2BelowSize get AE-2, whose headers carry CRC 0 (HeaderCrc); larger files get
// AE-1.
uint16_t AesVersionFor(const TZFSourceItem& file) { return file.size < kAe2BelowSize ? 2 : 1; }

}  // namespace

// Per-entry state shared by BeginFile, WriteData, RestartStored and EndFile; a folder's Entry
// lives only for the AddFolder call.
struct TZFArchiveWriter::Entry {
  const TZFSourceItem* item = nullptr;
  uint16_t method = kMethodStored;
  uint16_t flags = 0;
  TZFDosDateTime time;
  uint32_t crc32 = 0;
  uint64_t size = 0;
  uint64_t packed = 0;          // data bytes before encryption
  // Kept so EndFile can check the bytes actually written against a header written as final.
  uint64_t announcedPacked = 0; // what a final local header says of them
  uint64_t headerOffset = 0;    // of the local header, from the archive's start
  int64_t headerPosition = 0;   // of the local header in the stream
  int64_t dataPosition = 0;     // of the cipher header or the data
  bool localZip64 = false;
  bool headerFinal = false;
  bool truncate = false;        // RestartStored left longer data behind
  std::vector<uint8_t> unicodePath;  // the Unicode path block's data of a non-ASCII name
  uint16_t aesVersion = 0;      // 0: no AES
  std::unique_ptr<TZFEntryCipher> cipher;

  uint64_t CipherOverhead() const { return cipher ? cipher->Overhead() : 0; }
  // What the headers report as the compressed size: the packed data plus the cipher's header and
  // trailer bytes.
  uint64_t StoredSize() const { return packed + CipherOverhead(); }
  uint16_t HeaderMethod() const { return aesVersion != 0 ? kMethodAes : method; }
  uint32_t HeaderCrc() const { return aesVersion == 2 ? 0 : crc32; }
  std::vector<uint8_t> AesBlock() const {
    if (aesVersion == 0) return {};
    TZFAesBlock block;
    block.VendorVersion = aesVersion;
    // Gives the bytes 'A', 'E' once written little-endian.
    block.VendorID = 'A' | 'E' << 8;
    block.KeyStrength = kAes256Strength;
    block.Method = method;
    std::vector<uint8_t> data;
    AppendRecord(data, block);
    return data;
  }
  uint16_t VersionNeeded(bool zip64) const {
    // AES outranks ZIP64: an AES entry gets 51 even when ZIP64 also applies.
    return aesVersion != 0 ? kVersionAes : zip64 ? kVersionZip64 : kVersionDefault;
  }
};

TZFArchiveWriter::TZFArchiveWriter(platform::Stream& out, TZFWriteSettings settings)
    : out_(out), settings_(std::move(settings)), salts_(settings_.saltSeed), base_(out.Position()) {}

TZFArchiveWriter::~TZFArchiveWriter() = default;

uint64_t TZFArchiveWriter::CurrentPackedSize() const { return current_ ? current_->packed : 0; }

void TZFArchiveWriter::AddFolder(const TZFSourceItem& folder) {
  Entry entry;
  entry.item = &folder;
  // A folder has no data, so its header is final at once; it gets no cipher and sizes 0.
  entry.headerFinal = true;
  WriteLocalHeader(entry);
  AppendCentralHeader(entry);
}

std::function<std::unique_ptr<TZFEntryCipher>()> TZFArchiveWriter::PrepareCipher(const TZFSourceItem& file) {
  if (settings_.encryption != TZFEncryption::kAes256) return {};
  // The salt is drawn from salts_ when PrepareCipher is called, so the draw order follows these
  // calls even if the ciphers are built later.
  return [password = settings_.password, version = AesVersionFor(file), salt = TZFAesEntryCipher::DrawSalt(salts_)] {
    return std::unique_ptr<TZFEntryCipher>(std::make_unique<TZFAesEntryCipher>(password, version, salt));
  };
}

void TZFArchiveWriter::BeginFile(const TZFSourceItem& file, uint16_t method, std::optional<uint32_t> crc32,
                                 std::optional<uint64_t> packedSize, std::unique_ptr<TZFEntryCipher> cipher) {
  auto entry = std::make_unique<Entry>();
  entry->item = &file;
  entry->method = method;
  entry->size = file.size;
  entry->crc32 = crc32.value_or(0);
  entry->packed = packedSize.value_or(0);
  // The first local header is final only when both the CRC and the packed size are known;
  // otherwise EndFile rewrites it.
  entry->headerFinal = crc32.has_value() && packedSize.has_value();
  // ZIP64 is chosen before any data exists, with room for cipher bytes: any size from 4294967231
  // up gets it, since 4294967231 + 64 reaches 4294967295.
  entry->localZip64 = file.size + kCipherRoom >= kLimit32;
  switch (settings_.encryption) {
    case TZFEncryption::kNone:
      break;
    case TZFEncryption::kTraditional:
      // This cipher's header depends on the CRC, so the CRC must be known before the data.
      if (!crc32) throw std::logic_error("the traditional cipher needs the CRC-32 before the data");
      entry->cipher = MakeTraditionalCipher(settings_.password, *crc32, salts_);
      break;
    case TZFEncryption::kAes256:
      entry->aesVersion = AesVersionFor(file);
      // A cipher made earlier by PrepareCipher is used as it is; otherwise one is made here,
      // drawing its salt from salts_.
      entry->cipher = cipher ? std::move(cipher)
                             : std::make_unique<TZFAesEntryCipher>(settings_.password, entry->aesVersion, salts_);
      break;
  }
  // The local header goes first so that dataPosition, set inside, points at the cipher header,
  // where RestartStored rewinds to.
  WriteLocalHeader(*entry);
  entry->announcedPacked = entry->packed;
  if (entry->cipher) {
    const std::vector<uint8_t> header = entry->cipher->Header();
    out_.WriteBuffer(header.data(), header.size());
  }
  // From here on, packed counts the bytes WriteData actually writes.
  entry->packed = 0;
  current_ = std::move(entry);
}

void TZFArchiveWriter::WriteData(std::vector<uint8_t>& bytes) {
  // Encryption happens in place, so the caller's buffer holds ciphertext afterwards.
  if (current_->cipher) current_->cipher->Encrypt(bytes.data(), bytes.size());
  out_.WriteBuffer(bytes.data(), bytes.size());
  current_->packed += bytes.size();
}

void TZFArchiveWriter::RestartStored() {
  Entry& entry = *current_;
  // Rewinding to dataPosition overwrites the first attempt; truncate makes EndFile cut off
  // whatever of it lies past the new end.
  out_.Seek(entry.dataPosition, platform::SeekOrigin::Begin);
  entry.method = kMethodStored;
  entry.packed = 0;
  entry.truncate = true;
  if (entry.cipher) {
    entry.cipher->Restart();
    const std::vector<uint8_t> header = entry.cipher->Header();
    out_.WriteBuffer(header.data(), header.size());
  }
}

void TZFArchiveWriter::EndFile(uint32_t crc32, uint64_t size) {
  Entry& entry = *current_;
  if (entry.cipher) {
    const std::vector<uint8_t> trailer = entry.cipher->Trailer();
    out_.WriteBuffer(trailer.data(), trailer.size());
  }
  // A header written as final is not rewritten, so any difference between it and the data throws.
  if (entry.headerFinal && (entry.crc32 != crc32 || entry.size != size || entry.packed != entry.announcedPacked)) {
    throw std::logic_error("an entry's data differs from what its local header announced");
  }
  entry.crc32 = crc32;
  entry.size = size;
  const int64_t end = out_.Position();
  if (entry.truncate) out_.SetSize(end);
  if (!entry.headerFinal) {
    // Without a ZIP64 block the local header has only 32-bit fields, so a size reaching the limit
    // cannot be written into it.
    if (!entry.localZip64 && (entry.StoredSize() >= kLimit32 || size >= kLimit32)) {
      throw std::logic_error("an entry grew past the size its local header can hold");
    }
    // The rewritten header has the same length as the first, since the name, localZip64, the
    // Unicode path block and the AES version are unchanged, so it does not overwrite data.
    out_.Seek(entry.headerPosition, platform::SeekOrigin::Begin);
    const std::vector<uint8_t> header = LocalHeaderBytes(entry);
    out_.WriteBuffer(header.data(), header.size());
    out_.Seek(end, platform::SeekOrigin::Begin);
  }
  AppendCentralHeader(entry);
  current_.reset();
}

std::vector<uint8_t> TZFArchiveWriter::LocalHeaderBytes(const Entry& entry) const {
  const std::string& name = entry.item->name;
  std::vector<uint8_t> extra;
  // A ZIP64 local header marks both sizes, so its block holds both, uncompressed first, with no
  // offset or disk.
  if (entry.localZip64) {
    AppendExtraBlock(extra, kZip64ExtraId, Zip64BlockData(entry.size, entry.StoredSize(), {}, {}));
  }
  if (!entry.unicodePath.empty()) AppendExtraBlock(extra, kUnicodePathExtraId, entry.unicodePath);
  if (entry.aesVersion != 0) AppendExtraBlock(extra, kAesExtraId, entry.AesBlock());

  TZFLocalFileHeader header;
  header.VersionNeeded = entry.VersionNeeded(entry.localZip64);
  header.Flags = entry.flags;
  header.Method = entry.HeaderMethod();
  header.DosTime = entry.time.Time;
  header.DosDate = entry.time.Date;
  header.Crc32 = entry.HeaderCrc();
  header.CompressedSize = entry.localZip64 ? kZip64Marker32 : static_cast<uint32_t>(entry.StoredSize());
  header.UncompressedSize = entry.localZip64 ? kZip64Marker32 : static_cast<uint32_t>(entry.size);
  header.NameLength = static_cast<uint16_t>(name.size());
  header.ExtraLength = static_cast<uint16_t>(extra.size());
  std::vector<uint8_t> bytes;
  AppendRecord(bytes, header);
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  return bytes;
}

void TZFArchiveWriter::WriteLocalHeader(Entry& entry) {
  const TZFSourceItem& item = *entry.item;
  // fixedTime, when set, replaces every item's own time.
  entry.time = DosTimeOf(settings_.fixedTime.value_or(item.lastWrite));
  if (!IsAscii(item.name)) {
    const std::span<const uint8_t> nameBytes(reinterpret_cast<const uint8_t*>(item.name.data()), item.name.size());
    entry.unicodePath = UnicodePathBlockData(platform::Utf8ToUtf16(item.name), nameBytes);
  }
  // Non-ASCII names get the UTF-8 flag; when encryption is on, every file gets the encrypted flag
  // but a folder never does.
  entry.flags = static_cast<uint16_t>((IsAscii(item.name) ? 0 : kFlagUtf8Name) |
                                      (settings_.encryption != TZFEncryption::kNone && !item.isFolder ? kFlagEncrypted : 0));
  entry.headerPosition = out_.Position();
  // Offsets in headers count from base_, not from the start of the stream.
  entry.headerOffset = static_cast<uint64_t>(entry.headerPosition - base_);
  const std::vector<uint8_t> header = LocalHeaderBytes(entry);
  out_.WriteBuffer(header.data(), header.size());
  entry.dataPosition = out_.Position();
}

void TZFArchiveWriter::AppendCentralHeader(const Entry& entry) {
  const std::string& name = entry.item->name;
  // Either size reaching the limit puts both sizes in the ZIP64 block, so the block's layout
  // matches both markers.
  const bool sizes64 = entry.StoredSize() >= kLimit32 || entry.size >= kLimit32;
  const bool offset64 = entry.headerOffset >= kLimit32;
  std::vector<uint8_t> extra;
  if (sizes64 || offset64) {
    AppendExtraBlock(extra, kZip64ExtraId,
                     Zip64BlockData(sizes64 ? std::optional<uint64_t>(entry.size) : std::nullopt,
                                    sizes64 ? std::optional<uint64_t>(entry.StoredSize()) : std::nullopt,
                                    offset64 ? std::optional<uint64_t>(entry.headerOffset) : std::nullopt, {}));
  }
  if (!entry.unicodePath.empty()) AppendExtraBlock(extra, kUnicodePathExtraId, entry.unicodePath);
  if (entry.aesVersion != 0) AppendExtraBlock(extra, kAesExtraId, entry.AesBlock());

  TZFCentralDirHeader header;
  header.VersionMadeBy = kVersionMadeBy;
  // localZip64 is included so the central version needed is never below the local one.
  header.VersionNeeded = entry.VersionNeeded(sizes64 || offset64 || entry.localZip64);
  header.Flags = entry.flags;
  header.Method = entry.HeaderMethod();
  header.DosTime = entry.time.Time;
  header.DosDate = entry.time.Date;
  header.Crc32 = entry.HeaderCrc();
  header.CompressedSize = sizes64 ? kZip64Marker32 : static_cast<uint32_t>(entry.StoredSize());
  header.UncompressedSize = sizes64 ? kZip64Marker32 : static_cast<uint32_t>(entry.size);
  header.NameLength = static_cast<uint16_t>(name.size());
  header.ExtraLength = static_cast<uint16_t>(extra.size());
  // Only the low byte, the MS-DOS attributes, is kept.
  header.ExternalAttributes = entry.item->attributes & 0xFF;
  header.HeaderOffset = Low32(entry.headerOffset);
  AppendRecord(directory_, header);
  directory_.insert(directory_.end(), name.begin(), name.end());
  directory_.insert(directory_.end(), extra.begin(), extra.end());
  ++entryCount_;
}

void TZFArchiveWriter::Finish() {
  const uint64_t directoryOffset = static_cast<uint64_t>(out_.Position() - base_);
  const uint64_t directorySize = directory_.size();
  std::vector<uint8_t> tail;
  // swap hands the directory to tail and leaves directory_ empty.
  tail.swap(directory_);
  // 65535 entries already need ZIP64, since that count equals the 16-bit marker.
  const bool zip64 = entryCount_ >= kZip64Marker16 || directorySize >= kLimit32 || directoryOffset >= kLimit32;
  if (zip64) {
    TZFZip64EndRecord record;
    // 56 - 12 = 44: the record's length without its signature and this size field.
    record.RemainingSize = TZFZip64EndRecord::kSize - 12;
    record.VersionMadeBy = kVersionMadeBy;
    record.VersionNeeded = kVersionZip64;
    record.EntriesOnDisk = record.TotalEntries = entryCount_;
    record.DirectorySize = directorySize;
    record.DirectoryOffset = directoryOffset;
    TZFZip64Locator locator;
    // The ZIP64 end record sits right after the directory, so its offset is the directory's offset
    // plus its size.
    locator.EndRecordOffset = directoryOffset + directorySize;
    locator.TotalDisks = 1;
    AppendRecord(tail, record);
    AppendRecord(tail, locator);
  }
  TZFEndRecord end;
  // Counts from 65535 up are written as the marker; the ZIP64 end record holds the real count.
  const uint16_t count = entryCount_ >= kZip64Marker16 ? kZip64Marker16 : static_cast<uint16_t>(entryCount_);
  end.EntriesOnDisk = end.TotalEntries = count;
  end.DirectorySize = Low32(directorySize);
  end.DirectoryOffset = Low32(directoryOffset);
  AppendRecord(tail, end);
  out_.WriteBuffer(tail.data(), tail.size());
}

}  // namespace tolmera::engine
