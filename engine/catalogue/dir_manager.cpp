#include "engine/catalogue/dir_manager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "engine/catalogue/catalogue_item.h"
#include "engine/catalogue/end_record_search.h"
#include "engine/catalogue/local_header_scan.h"
#include "engine/catalogue/met_directory.h"
#include "engine/catalogue/prefix_correction.h"
#include "engine/catalogue/stream_window.h"
#include "engine/errors/ezf_exception.h"
#include "engine/format/pe_image.h"
#include "platform/errors.h"
#include "platform/file_stream.h"
#include "platform/standard_errors.h"
#include "platform/stream.h"
#include "engine/errors/native_error.h"

namespace tolmera::engine {

namespace {

// Catalogue items made ahead of the central records read (at most 24 MiB
// for a count that lies); more come as the records are read.
constexpr uint64_t kCatalogueSizedAhead = 131072;

// The record at `position`, or empty when it does not lie wholly in the stream.
template <class Record>
std::optional<Record> ReadRecordAt(platform::Stream& stream, int64_t position) {
  if (position < 0 || position > stream.Size() - static_cast<int64_t>(Record::kSize)) return std::nullopt;
  std::array<uint8_t, Record::kSize> bytes;
  stream.Seek(position, platform::SeekOrigin::Begin);
  stream.ReadBuffer(bytes.data(), bytes.size());
  platform::ByteReader reader(bytes);
  return ReadRecord<Record>(reader);
}

// The length of the central record whose fixed part starts at `position`:
// 0 when no record signature is there, and larger than any record when the
// fixed part itself runs past the end of the window.
int64_t CentralRecordLength(TZFStreamWindow& window, int64_t position) {
  const auto fixed = window.At(position, TZFCentralDirHeader::kSize);
  if (fixed.empty()) return std::numeric_limits<int64_t>::max();
  platform::ByteReader reader(fixed);
  const auto header = ReadRecord<TZFCentralDirHeader>(reader);
  if (!header || header->Signature != kCentralDirHeaderSignature) return 0;
  return static_cast<int64_t>(TZFCentralDirHeader::kSize) + header->NameLength + header->ExtraLength +
         header->CommentLength;
}

// The longest central record: the fixed part and three 16-bit lengths.
constexpr int64_t kLongestCentralRecord = TZFCentralDirHeader::kSize + 3 * 0xFFFF;

}  // namespace

TZFDirManager::TZFDirManager(platform::Stream& stream, TZFCatalogueHost& archiver, bool isNewArchive)
    : ArchiveStream(&stream),
      IsNewArchive(isNewArchive),
      ForeignStream(archiver.OwnStream() != &stream),
      Archiver(archiver) {
  ResetCatalogue();
  if (!isNewArchive) return;
  archiver.SetFirstVolume();
  const std::u16string stub = archiver.SFXStub();
  if (stub.empty()) return;
  platform::FileStream stubFile(stub, platform::FileMode::OpenRead | platform::FileMode::ShareDenyWrite);
  const int64_t stubSize = stubFile.Size();
  stream.Seek(0, platform::SeekOrigin::Begin);
  stream.CopyFrom(stubFile, stubSize);
  PrefixLength = stubSize;
}

void TZFDirManager::ResetCatalogue() {
  Catalogue.Clear();
  EndRecord = TZFEndRecord{};
}

bool TZFDirManager::FindEndRecord(TZFEndRecord& record, int64_t& position, uint32_t signature) {
  position = -1;
  CommentBytes.clear();
  record = TZFEndRecord{};
  record.Signature = 0;
  auto found = SearchEndRecord(*ArchiveStream, signature);
  if (!found) return false;
  record = found->Record;
  position = found->Position;
  CommentBytes = std::move(found->CommentBytes);
  return true;
}

bool TZFDirManager::ProbeArchive() {
  int64_t position;
  const bool found = FindEndRecord(EndRecord, position);
  return Archiver.AcceptDamagedArchives() || found;
}

bool TZFDirManager::SwitchesVolumes() const { return Archiver.IsMultiVolume() && !ForeignStream; }

int64_t TZFDirManager::ReadZip64EndRecord(int64_t locatorAt) {
  const int64_t behindLocator = locatorAt - static_cast<int64_t>(TZFZip64EndRecord::kSize);
  if (behindLocator > 0) {
    // Where the locator points; when a prefix went before the archive without
    // the offsets being adjusted, that misses, and the record stands right
    // before the locator.
    const uint64_t pointed = Zip64Locator.EndRecordOffset;
    const int64_t candidates[] = {
        pointed <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? static_cast<int64_t>(pointed) : -1,
        behindLocator};
    for (const int64_t at : candidates) {
      const auto record = ReadRecordAt<TZFZip64EndRecord>(*ArchiveStream, at);
      if (record && record->Signature == kZip64EndRecordSignature) {
        Zip64EndRecord = *record;
        return at;
      }
    }
  }
  RaiseZFError(native::kNoZip64EndRecord);
}

void TZFDirManager::LoadCatalogue() {
  ResetCatalogue();
  PrefixLength = 0;
  HasZip64 = false;
  EndRecordMissing = false;
  int64_t directoryEnd;  // where the end records start
  if (!FindEndRecord(EndRecord, directoryEnd)) return RebuildByScan();

  const int64_t locatorAt = directoryEnd - static_cast<int64_t>(TZFZip64Locator::kSize);
  if (locatorAt > 0) {
    const auto locator = ReadRecordAt<TZFZip64Locator>(*ArchiveStream, locatorAt);
    if (locator && locator->Signature == kZip64LocatorSignature) {
      Zip64Locator = *locator;
      HasZip64 = true;
      directoryEnd = ReadZip64EndRecord(locatorAt);
    }
  }
  if (!HasZip64 && EndRecord.TotalEntries == kZip64Marker16) return RebuildByScan();

  const int32_t startVolume = EndRecord.DirectoryDisk != kZip64Marker16
                                  ? EndRecord.DirectoryDisk
                                  : (HasZip64 ? static_cast<int32_t>(Zip64EndRecord.DirectoryDisk) : 0);
  const int32_t lastVolume = EndRecord.ThisDisk != kZip64Marker16
                                 ? EndRecord.ThisDisk
                                 : (HasZip64 ? static_cast<int32_t>(Zip64Locator.TotalDisks) - 1 : 0);
  Archiver.SetVolumeNumbers(startVolume, lastVolume);
  const bool switchVolumes = SwitchesVolumes();
  if (switchVolumes) ArchiveStream = &Archiver.SwitchToVolume(startVolume);

  const uint64_t directorySize = HasZip64 ? Zip64EndRecord.DirectorySize : EndRecord.DirectorySize;
  const uint64_t count = HasZip64 ? (Zip64EndRecord.TotalEntries & 0xFFFFFFFF) : EndRecord.TotalEntries;
  int64_t directoryStart = directoryEnd - static_cast<int64_t>(std::min<uint64_t>(directorySize, INT64_MAX));
  if (switchVolumes) {
    const uint64_t offset = HasZip64 ? Zip64EndRecord.DirectoryOffset : EndRecord.DirectoryOffset;
    directoryStart = static_cast<int64_t>(std::min<uint64_t>(offset, INT64_MAX));
  }
  try {
    ReadCentralDirectory(directoryStart, directorySize, count, switchVolumes, lastVolume);
  } catch (const Exception&) {
    if (!Archiver.AcceptDamagedArchives()) throw;
    return RebuildByScan();
  }

  if (!Archiver.AcceptDamagedArchives() && !Archiver.IsMultiVolume()) {
    uint64_t packed = 0;
    for (int32_t i = 0; i < Catalogue.Count(); ++i) packed += EntryCompressedSize(Catalogue.ItemAt(i));
    if (packed > static_cast<uint64_t>(ArchiveStream->Size())) RaiseZFError(native::kPackedSizesTooLarge);
  }
  if (lastVolume == 0) PrefixLength = DetectPrefixLength(*ArchiveStream, Catalogue, directoryEnd);
  CorrectHeaderOffsets(Catalogue, PrefixLength);
}

void TZFDirManager::ReadCentralDirectory(int64_t directoryStart, uint64_t directorySize, uint64_t count,
                                         bool switchVolumes, int32_t lastVolume) {
  // Every central header takes 46 bytes at least: a larger count is a damaged
  // directory, not a reason to allocate. So is a directory before the stream.
  constexpr uint64_t kHeader = TZFCentralDirHeader::kSize;
  if (count > directorySize / kHeader || count > static_cast<uint64_t>(INT32_MAX) || directoryStart < 0) {
    RaiseZFError(native::kArchiveDamaged);
  }
  // The catalogue grows with the records read, never by the claimed count
  // alone: a damaged or hostile end record may claim any number.
  auto window = std::make_unique<TZFStreamWindow>(*ArchiveStream, ArchiveStream->Size());
  const auto present = static_cast<uint64_t>(std::max<int64_t>(window->Size() - directoryStart, 0)) / kHeader;
  Catalogue.SetCount(static_cast<int32_t>(std::min<uint64_t>({count, present, kCatalogueSizedAhead})));
  DirectoryStart = directoryStart;
  int64_t at = directoryStart;
  // A record that the end of a volume cuts is read from its two pieces joined.
  std::unique_ptr<platform::MemoryStream> joinedBytes;
  std::unique_ptr<TZFStreamWindow> joined;
  for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
    std::optional<TZFCentralRecord> record;
    // Fewer bytes than a fixed part left: the volume is done. A longer record
    // cut short goes on in the next volume, if there is one.
    const int64_t left = window->Size() - at;
    if (switchVolumes && left < CentralRecordLength(*window, at) &&
        (left < static_cast<int64_t>(kHeader) || Archiver.CurrentVolume() < lastVolume)) {
      const auto tail = window->At(at, static_cast<size_t>(std::clamp<int64_t>(left, 0, kLongestCentralRecord)));
      std::vector<uint8_t> bytes(tail.begin(), tail.end());
      const auto tailLength = static_cast<int64_t>(bytes.size());
      ArchiveStream = &Archiver.SwitchToVolume(Archiver.CurrentVolume() + 1);
      window = std::make_unique<TZFStreamWindow>(*ArchiveStream, ArchiveStream->Size());
      at = 0;
      if (!bytes.empty()) {
        const auto head = window->At(0, static_cast<size_t>(std::min(kLongestCentralRecord, window->Size())));
        bytes.insert(bytes.end(), head.begin(), head.end());
        joinedBytes = std::make_unique<platform::MemoryStream>(std::move(bytes));
        joined = std::make_unique<TZFStreamWindow>(*joinedBytes, joinedBytes->Size());
        record = ReadCentralRecord(*joined, 0);
        // Otherwise the volume ended with bytes that are no record: the next
        // record starts the next volume.
        if (record) record->End -= tailLength;
      }
    }
    if (i == 0) DirectoryStart = at;
    // Every record must start where the previous one ends.
    if (!record) record = ReadCentralRecord(*window, at, TZFStreamWindow::kSearchBlock);
    if (!record) {
      const auto fixed = window->At(at, kHeader);
      if (!fixed.empty() && platform::ByteReader(fixed).u32() != kCentralDirHeaderSignature) {
        RaiseZFError(native::kArchiveDamaged);
      }
      throw EReadError();  // the record runs past the end of the stream
    }
    if (i >= Catalogue.Count()) {
      const auto read = static_cast<uint64_t>(i);
      Catalogue.SetCount(static_cast<int32_t>(std::min(count, std::max(read + 1, 2 * read))));
    }
    FillCatalogueItem(Catalogue, i, record->Header, record->Name, record->Extra, record->Comment,
                      Archiver.OEMFileNames());
    at = record->End;
  }
  // The records fill the directory exactly (a volume set's is not measured).
  if (!switchVolumes && at != directoryStart + static_cast<int64_t>(directorySize)) {
    RaiseZFError(native::kArchiveDamaged);
  }
}

void TZFDirManager::RebuildByScan() {
  Catalogue.Clear();
  if (Archiver.IsMultiVolume()) RaiseZFError(native::kScanOfVolumeSet);
  // An executable's own image holds program code, not entries, and its
  // certificate table is no archive data.
  const std::optional<TPeImage> image = ReadPeImage(*ArchiveStream);
  TZFStreamWindow window(*ArchiveStream, DataEnd(*ArchiveStream, image));
  TZFScanResult scan = ScanLocalHeaders(window, image ? std::min(image->imageEnd, window.Size()) : 0);
  const TZFMetDirectory met = MeetCentralDirectory(window, scan.End, scan.Entries);
  EndRecordMissing = !met.EndRecordMet;

  const size_t total = scan.Entries.size() + met.Unmatched.size();
  Catalogue.SetCount(static_cast<int32_t>(std::min<size_t>(total, INT32_MAX)));
  int32_t i = 0;
  for (; i < Catalogue.Count() && static_cast<size_t>(i) < scan.Entries.size(); ++i) {
    TZFScannedEntry& entry = scan.Entries[static_cast<size_t>(i)];
    FillCatalogueItem(Catalogue, i, entry.Header, entry.NameBytes, entry.ExtraArea, {}, Archiver.OEMFileNames());
    TDirItem& item = Catalogue.ItemAt(i);
    if (entry.Descriptor) {
      item.CentralHeader.Crc32 = entry.Descriptor->Crc32;
      SetEntrySizes(item, entry.Descriptor->CompressedSize, entry.Descriptor->UncompressedSize);
    }
    SetEntryHeaderOffset(item, static_cast<uint64_t>(entry.Position));
    // Only a name ending in "/" makes a folder: an empty file is a file.
    const bool folder = !item.EntryName.empty() && item.EntryName.back() == u'/';
    item.CentralHeader.ExternalAttributes = folder ? kDosAttributeDirectory : kDosAttributeArchive;
    if (entry.Truncated) {
      item.Damage = TZFEntryDamage::Truncated;
    } else if (entry.DisagreesWithDirectory) {
      item.Damage = TZFEntryDamage::Mismatch;
    }
    entry = TZFScannedEntry{};  // its copies are in the item now
  }
  // The entries the directory lists but the scan did not find, as the
  // directory describes them, so that they fail under their names.
  for (const int64_t position : met.Unmatched) {
    if (i >= Catalogue.Count()) break;
    const auto record = ReadCentralRecord(window, position);
    if (!record) continue;
    FillCatalogueItem(Catalogue, i, record->Header, record->Name, record->Extra, record->Comment,
                      Archiver.OEMFileNames());
    TDirItem& item = Catalogue.ItemAt(i++);
    const int64_t at = static_cast<int64_t>(std::min<uint64_t>(record->HeaderOffset, INT64_MAX / 2)) + met.OffsetShift;
    SetEntryHeaderOffset(item, static_cast<uint64_t>(std::max<int64_t>(at, 0)));
    item.Damage = TZFEntryDamage::NotFound;
  }
  Catalogue.SetCount(i);
  DirectoryStart = window.Size();
}

void TZFDirManager::WriteCatalogue(bool create, platform::Stream& stream) {
  if (Catalogue.Count() != 0) platform::ThrowLogicError("writing a catalogue with entries is not supported");
  const auto volume = static_cast<uint16_t>(Archiver.CurrentVolume());
  std::vector<uint8_t> bytes;
  AppendRecord(bytes, TZFEndRecord{.ThisDisk = volume, .DirectoryDisk = volume});
  stream.WriteBuffer(bytes.data(), bytes.size());
}

}  // namespace tolmera::engine
