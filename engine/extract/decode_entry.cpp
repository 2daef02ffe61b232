#include "engine/extract/decode_entry.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>

#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/name_parts.h"
#include "engine/codec/inflater.h"
#include "engine/codec/zlib_errors.h"
#include "engine/crypto/aes_crypto_transform.h"
#include "engine/crypto/crc32.h"
#include "engine/crypto/pkzip_cipher.h"
#include "engine/format/entry_name.h"
#include "engine/crypto/secure_wipe.h"
#include "engine/extract/entry_extents.h"
#include "engine/format/records.h"
#include "engine/format/zip_constants.h"
#include "platform/byte_reader.h"
#include "engine/errors/native_error.h"

namespace tolmera::engine {

namespace {

// Deflated output goes through a buffer of kCodecChunkSize bytes; a smaller
// entry gets one just large enough (plus a byte, so that one inflate call
// still takes in a one-chunk entry whole), but never below this.
constexpr size_t kSmallestOutputBuffer = 65536;

std::unique_ptr<TAESCryptoTransform> MakeAesTransform(const TDirItem& item, const std::string& password) {
  uint32_t bits = 0;
  switch (item.Cipher) {
    case caAES_128: bits = 128; break;
    case caAES_192: bits = 192; break;
    case caAES_256: bits = 256; break;
    default: return nullptr;
  }
  auto transform = std::make_unique<TAESCryptoTransform>(bits);
  transform->SetTransformMode(tmDecrypt);
  transform->SetPassword(password);
  return transform;
}

// One entry's decoding: its working state, the checks around the data and
// the data loop. Lives for one DecodeEntry call.
class EntryDecoder {
 public:
  EntryDecoder(TZFBaseArchiver& archiver, const TDirItem& item, const TZFDirManager& manager,
               platform::Stream& archive, platform::Stream& output, int64_t dataLimit)
      : archiver_(archiver),
        item_(item),
        manager_(manager),
        archive_(archive),
        output_(output),
        progressName_(ReplaceAll(item.EntryName, u'/', u'\\')),
        dataLimit_(dataLimit) {}

  ~EntryDecoder() { SecureWipe(&keys_, sizeof keys_); }
  EntryDecoder(const EntryDecoder&) = delete;
  EntryDecoder& operator=(const EntryDecoder&) = delete;

  // The verdict: true when the entry decoded completely and correctly.
  bool Run();
  bool WriteGivenUp() const { return writeGivenUp_; }

 private:
  bool Encrypted() const { return (item_.CentralHeader.Flags & kFlagEncrypted) != 0; }
  // Steps over the local header (dataStart_ is then set); returns it.
  TZFLocalFileHeader SkipLocalHeader();
  // Tests passwords until one passes or the entry is skipped; false when skipped.
  bool AcceptPassword(const TZFLocalFileHeader& local);
  bool DataLoop(const TZFLocalFileHeader& local, int64_t compressedLength, uint64_t uncompressedSize);
  void Decrypt(uint8_t* data, size_t length);
  bool ProcessStored(const uint8_t* data, size_t length, int64_t readSoFar);
  bool ProcessDeflated(const uint8_t* data, size_t length);
  // An AES entry is judged by its authentication code alone: its CRC-32 is
  // never compared, so it is not computed.
  void UpdateCrc(const uint8_t* data, size_t count) {
    if (aes_ == nullptr) crc_ = Crc32Update(crc_, data, count);
  }
  // Output past the declared size: the entry is damaged, and nothing of it
  // is written.
  bool PastDeclaredSize(size_t count) const { return count > declaredSize_ - outputTotal_; }
  // Writes with the disk-full retry and counts what was written; false when
  // the write was given up.
  bool Write(const uint8_t* data, size_t count);
  void ProgressPair();
  bool IntegrityHolds();

  TZFBaseArchiver& archiver_;
  const TDirItem& item_;
  const TZFDirManager& manager_;
  platform::Stream& archive_;
  platform::Stream& output_;
  const std::u16string progressName_;
  const int64_t dataLimit_;  // see TZFEntryExtents::DataLimit

  std::unique_ptr<TAESCryptoTransform> aes_;
  TZFPkzipKeys keys_;
  std::optional<TZFInflater> inflater_;
  std::unique_ptr<uint8_t[]> outputBuffer_;
  size_t outputBufferSize_ = 0;
  uint32_t crc_ = 0xFFFFFFFFu;
  uint64_t declaredSize_ = 0;
  uint64_t outputTotal_ = 0;    // bytes written: a byte is counted once it is in the output
  int64_t dataStart_ = 0;       // the entry's data (or encryption header) in the archive stream
  bool writeGivenUp_ = false;
  bool nameMatches_ = false;    // the local header's name is the catalogue's
};

bool EntryDecoder::Run() {
  // The catalogue already found the entry cut short or missing.
  if (item_.Damage != TZFEntryDamage::None) return false;
  aes_ = MakeAesTransform(item_, archiver_.Password());
  const TZFLocalFileHeader local = SkipLocalHeader();
  // A local header under another name is not this entry's.
  if (!nameMatches_) return false;

  const TZFCentralDirHeader& central = item_.CentralHeader;
  // Progress and the output buffer take the uncompressed size from the same
  // place as the compressed one; the final check reads each field for itself.
  const bool sizesInZip64 = central.CompressedSize == kZip64Marker32;
  const uint64_t declaredLength = EntryCompressedSize(item_);
  int64_t compressedLength = static_cast<int64_t>(declaredLength);
  const uint64_t uncompressedSize = sizesInZip64 ? item_.Zip64UncompressedSize : central.UncompressedSize;
  declaredSize_ = EntryUncompressedSize(item_);
  // An entry whose header or data reaches into another entry's is damaged:
  // nothing of it is read or written.
  if (dataLimit_ == TZFEntryExtents::kShared || dataStart_ > dataLimit_ ||
      declaredLength > static_cast<uint64_t>(dataLimit_ - dataStart_)) {
    return false;
  }
  if (archiver_.SpanningMode() == smNone) {
    // Entry data never runs past the central directory (or the end of the
    // stream when the catalogue came from the local-header scan).
    const int64_t room = manager_.DirectoryStart - dataStart_;
    if (compressedLength < 0 || compressedLength > room) compressedLength = room;
  }
  archiver_.BytesTotal = uncompressedSize == 0 ? 2 : static_cast<int64_t>(uncompressedSize);
  archiver_.SkipFlag = false;

  bool verdict = false;
  switch (item_.WorkingMethod) {
    case kMethodStored:
    case kMethodDeflated: verdict = DataLoop(local, compressedLength, uncompressedSize); break;
    case kMethodDeflate64: RaiseZFError(native::kDeflate64);
    default: return false;  // nothing is read or written
  }
  if (!verdict || outputTotal_ != declaredSize_) return false;
  return IntegrityHolds();
}

TZFLocalFileHeader EntryDecoder::SkipLocalHeader() {
  // A header cut short by the end of the archive, or one whose name runs
  // past it, is no header of this entry: the entry is damaged.
  std::array<uint8_t, TZFLocalFileHeader::kSize> bytes{};
  const bool whole = archive_.Read(bytes.data(), bytes.size()) == bytes.size();
  platform::ByteReader reader(bytes);
  const TZFLocalFileHeader local = *ReadRecord<TZFLocalFileHeader>(reader);
  std::vector<uint8_t> name(whole ? local.NameLength : 0);
  nameMatches_ = whole && archive_.Read(name.data(), name.size()) == name.size() &&
                 HeaderNameFingerprint(name) == item_.NameFingerprint;
  // The extra field is read through, not sought past: in a volume set it may
  // go on in the next volume, where the data then starts.
  if (nameMatches_) {
    name.resize(local.ExtraLength);
    archive_.Read(name.data(), name.size());
  }
  dataStart_ = archive_.Seek(0, platform::SeekOrigin::Current);
  return local;
}

bool EntryDecoder::IntegrityHolds() {
  if (aes_ != nullptr) {
    aes_->ReadAuthenticationCode(archive_);
    return !aes_->AuthenticationFailed(&item_, ~crc_);
  }
  return ~crc_ == item_.CentralHeader.Crc32;
}

bool EntryDecoder::AcceptPassword(const TZFLocalFileHeader& local) {
  bool first = true;
  for (;;) {
    // The first test starts where the local header left the stream.
    if (!first) archive_.Seek(dataStart_, platform::SeekOrigin::Begin);
    first = false;
    bool passed;
    if (aes_ != nullptr) {
      aes_->ReadHeader(archive_);
      passed = aes_->CheckPassword(archiver_.Password());
    } else {
      passed = CheckPkzipHeader(archive_, archiver_.Password(), local.Flags, local.DosTime, local.Crc32, keys_);
    }
    if (passed) return true;
    // The event's answers are the component's own state: NewPassword is
    // Password, SkipFile is SkipFlag.
    archiver_.NotifyPassword(item_.EntryName, archiver_.PasswordStorage(), archiver_.SkipFlag);
    if (archiver_.SkipFlag) return false;
    if (aes_ != nullptr && aes_->GetPassword() != archiver_.Password()) aes_->SetPassword(archiver_.Password());
  }
}

bool EntryDecoder::DataLoop(const TZFLocalFileHeader& local, int64_t compressedLength, uint64_t uncompressedSize) {
  if (Encrypted()) {
    compressedLength -= aes_ != nullptr ? aes_->GetHeaderSize() + aes_->GetAuthenticationCodeSize()
                                        : static_cast<int64_t>(kPkzipHeaderSize);
    if (!AcceptPassword(local)) return false;
  }
  try {
    inflater_.emplace();
  } catch (const EDecompressionError&) {
    return false;
  }
  const size_t inputSize = static_cast<size_t>(std::clamp<int64_t>(compressedLength, 0, kCodecChunkSize));
  auto input = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(inputSize, 1));
  if (item_.WorkingMethod == kMethodDeflated) {
    outputBufferSize_ = static_cast<size_t>(
        std::clamp<uint64_t>(uncompressedSize + 1, kSmallestOutputBuffer, kCodecChunkSize));
    outputBuffer_ = std::make_unique_for_overwrite<uint8_t[]>(outputBufferSize_);
  }

  for (int64_t readSoFar = 0; readSoFar < compressedLength;) {
    const size_t chunk = static_cast<size_t>(std::min<int64_t>(kCodecChunkSize, compressedLength - readSoFar));
    // The volume stream goes on into the next volume of a set by itself.
    if (archive_.Read(input.get(), chunk) < chunk) return false;
    Decrypt(input.get(), chunk);
    const bool processed = item_.WorkingMethod == kMethodStored ? ProcessStored(input.get(), chunk, readSoFar)
                                                                 : ProcessDeflated(input.get(), chunk);
    if (!processed) return false;
    readSoFar += static_cast<int64_t>(chunk);
  }
  return true;
}

void EntryDecoder::Decrypt(uint8_t* data, size_t length) {
  if (!Encrypted()) return;
  if (aes_ != nullptr) {
    aes_->DecryptBuffer(data, length);
  } else {
    PkzipDecryptBuffer(data, length, keys_);
  }
}

bool EntryDecoder::ProcessStored(const uint8_t* data, size_t length, int64_t readSoFar) {
  for (size_t offset = 0; offset < length;) {
    const size_t piece = std::min(kStoredPieceSize, length - offset);
    const uint8_t* bytes = data + offset;
    offset += piece;
    if (PastDeclaredSize(piece)) return false;
    UpdateCrc(bytes, piece);
    archiver_.BytesDone = readSoFar + static_cast<int64_t>(offset);
    ProgressPair();
    // A cancelled piece is not written, so not counted; the rest of the
    // chunk is dropped. Should a later dispatch clear the cancel, the length
    // check fails the entry.
    if (archiver_.CancelFlag) return true;
    if (!Write(bytes, piece)) return true;
  }
  return true;
}

bool EntryDecoder::ProcessDeflated(const uint8_t* data, size_t length) {
  inflater_->Feed({data, length});
  const uint64_t inputEnd = inflater_->TotalIn() + length;
  const std::span<uint8_t> output(outputBuffer_.get(), outputBufferSize_);
  // A call that only collects what zlib still holds after the chunk's input
  // was used up (the previous call filled the output) belongs to that call:
  // it gets no progress pair of its own.
  bool collecting = false;
  for (;;) {
    if (!collecting) {
      archiver_.BytesDone = static_cast<int64_t>(inflater_->TotalOut());
      ProgressPair();
      if (archiver_.CancelFlag) break;
    }
    const TZFInflateStep step = inflater_->Drain(output);
    if (step.result == irDataError || step.result == irMemoryError) return false;
    if (PastDeclaredSize(step.produced)) return false;
    if (!Write(output.data(), step.produced)) break;
    UpdateCrc(output.data(), step.produced);
    if (step.result != irMore) break;  // the chunk is taken in (or the stream ended)
    collecting = inflater_->TotalIn() == inputEnd;
  }
  return true;
}

bool EntryDecoder::Write(const uint8_t* data, size_t count) {
  if (count == 0) return true;
  for (;;) {
    const size_t written = output_.Write(data, count);
    if (written == count) {
      outputTotal_ += count;
      return true;
    }
    bool cancel = false;
    try {
      archiver_.NotifyDiskFull(0, archiver_.FileName, cancel);
    } catch (...) {
      // A failing handler does not stop the write: the Cancel it left decides.
    }
    if (cancel) {
      archiver_.CancelFlag = true;
      writeGivenUp_ = true;
      return false;
    }
    // The same bytes again, from where this write started.
    output_.Seek(-static_cast<int64_t>(written), platform::SeekOrigin::Current);
  }
}

void EntryDecoder::ProgressPair() {
  const double done = static_cast<double>(archiver_.BytesDone) / static_cast<double>(archiver_.BytesTotal);
  archiver_.NotifyFileProgress(progressName_, done * 100.0, item_.PendingOperation, ppProcess, archiver_.CancelFlag);
  if (archiver_.CancelFlag) return;
  const double overall = (done + archiver_.FilesDone) / archiver_.FilesTotal * 100.0;
  archiver_.NotifyOverallProgress(overall, item_.PendingOperation, ppProcess, archiver_.CancelFlag);
}

}  // namespace

void DecodeEntry(TZFBaseArchiver& archiver, int32_t index, platform::Stream& output) {
  TZFDirManager* manager = archiver.DirManager();
  if (manager == nullptr) archiver.RaiseError(native::kArchiveNotOpen);
  DecodeEntry(archiver, index, output, TZFEntryExtents(*manager));
}

void DecodeEntry(TZFBaseArchiver& archiver, int32_t index, platform::Stream& output,
                 const TZFEntryExtents& extents) {
  TZFDirManager* manager = archiver.DirManager();
  if (manager == nullptr) archiver.RaiseError(native::kArchiveNotOpen);
  if (index < 0 || index >= manager->Catalogue.Count()) archiver.RaiseError(native::kStreamIndex);
  // A copy: event handlers may change the catalogue while the entry decodes.
  const TDirItem item = manager->Catalogue.ItemAt(index);
  archiver.SwitchVolume(static_cast<int32_t>(EntryStartDisk(item)));
  platform::Stream& archive = *archiver.ArchiveFile();
  archive.Seek(static_cast<int64_t>(EntryHeaderOffset(item)), platform::SeekOrigin::Begin);

  EntryDecoder decoder(archiver, item, *manager, archive, output, extents.DataLimit(index));
  const bool verdict = decoder.Run();
  if (decoder.WriteGivenUp()) archiver.RaiseError(native::kShortArchiveWrite);
  if (!verdict && !archiver.CancelFlag && !archiver.ExtractCorruptedFiles && !archiver.SkipFlag) {
    archiver.RaiseError(native::kEntryDamaged);
  }
}

}  // namespace tolmera::engine
