/*
 * Finds the central directory records from `from` on and matches them with the entries a
 * local-header scan found. The walk reads each record; when another record or an end record starts
 * right after it, the walk hops there without searching, else it searches again. The first end
 * record stops the walk and fixes the shift between stored offsets and stream positions. Without
 * an end record, the first record's name fixes the shift instead. Each record is then read again
 * and matched to the entry at its offset plus the shift, under the same name; a matched entry
 * takes the record's version made by and a CRC check, and unmatched records are listed by
 * position.
 */
#include "engine/catalogue/met_directory.h"

#include <algorithm>

#include "engine/format/extra_area.h"
#include "engine/format/zip64_block.h"
#include "platform/byte_reader.h"

namespace tolmera::engine {

namespace {

bool IsDirectoryEnd(uint32_t signature) {
  return signature == kEndRecordSignature || signature == kZip64EndRecordSignature;
}

// The signature at `position`, 0 when fewer than 4 bytes are there.
uint32_t SignatureAt(TZFStreamWindow& window, int64_t position) {
  const auto b = window.At(position, 4);
  if (b.size() != 4) return 0;
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// Where the directory's records start by the end record at `position`, less
// where its own offset field says they start; empty when a field is a marker
// or the record is cut short.
std::optional<int64_t> ShiftByEndRecord(TZFStreamWindow& window, int64_t position, uint32_t signature) {
  uint64_t size = 0;
  uint64_t offset = 0;
  if (signature == kZip64EndRecordSignature) {
    platform::ByteReader reader(window.At(position, TZFZip64EndRecord::kSize));
    const auto record = ReadRecord<TZFZip64EndRecord>(reader);
    if (!record) return std::nullopt;
    size = record->DirectorySize;
    offset = record->DirectoryOffset;
  } else {
    platform::ByteReader reader(window.At(position, TZFEndRecord::kSize));
    const auto record = ReadRecord<TZFEndRecord>(reader);
    if (!record || record->DirectorySize == kZip64Marker32 || record->DirectoryOffset == kZip64Marker32) {
      return std::nullopt;
    }
    size = record->DirectorySize;
    offset = record->DirectoryOffset;
  }
  if (size > static_cast<uint64_t>(position) || offset > static_cast<uint64_t>(position)) return std::nullopt;
  // Example: an end record at 10,000 with directory size 1,000 and offset 8,500 means the records
  // start at 9,000, a shift of 500; the shift is negative when the stored offset is too large.
  return position - static_cast<int64_t>(size) - static_cast<int64_t>(offset);
}

// The scanned entry at stream position `position`, or null.
TZFScannedEntry* EntryAt(std::span<TZFScannedEntry> entries, int64_t position) {
  // The binary search needs the entries in ascending Position, the stream order that
  // ScanLocalHeaders gives.
  const auto found = std::lower_bound(entries.begin(), entries.end(), position,
                                      [](const TZFScannedEntry& e, int64_t p) { return e.Position < p; });
  return found != entries.end() && found->Position == position ? &*found : nullptr;
}

// The scanned entry the record describes (at its offset, under its name), or null.
TZFScannedEntry* MatchOf(const TZFCentralRecord& record, int64_t shift, std::span<TZFScannedEntry> entries) {
  // Guards the addition below against overflow when the shift is positive; with a negative shift
  // only offsets above INT64_MAX are refused.
  if (record.HeaderOffset > static_cast<uint64_t>(INT64_MAX - std::max<int64_t>(shift, 0))) return nullptr;
  TZFScannedEntry* entry = EntryAt(entries, static_cast<int64_t>(record.HeaderOffset) + shift);
  // Names are compared byte for byte, so an entry whose name ran past the end of the stream
  // matches only an empty name.
  return entry != nullptr && std::ranges::equal(entry->NameBytes, record.Name) ? entry : nullptr;
}

}  // namespace

std::optional<TZFCentralRecord> ReadCentralRecord(TZFStreamWindow& window, int64_t position, size_t load) {
  constexpr size_t kFixed = TZFCentralDirHeader::kSize;
  platform::ByteReader fixed(window.At(position, kFixed, load));
  const auto header = ReadRecord<TZFCentralDirHeader>(fixed);
  // Only the fixed part is read first, since its lengths tell how many bytes the whole record
  // spans.
  if (!header || header->Signature != kCentralDirHeaderSignature) return std::nullopt;
  const size_t variable = size_t{header->NameLength} + header->ExtraLength + header->CommentLength;
  const auto bytes = window.At(position, kFixed + variable, load);
  // Empty when the name, extra area or comment run past the end of the stream.
  if (bytes.empty()) return std::nullopt;
  TZFCentralRecord record{*header,
                          bytes.subspan(kFixed, header->NameLength),
                          bytes.subspan(kFixed + header->NameLength, header->ExtraLength),
                          bytes.subspan(kFixed + header->NameLength + header->ExtraLength, header->CommentLength),
                          header->HeaderOffset,
                          position + static_cast<int64_t>(kFixed + variable)};
  // With no ZIP64 block in the extra area, the offset comes from a default-constructed
  // TZFZip64Values.
  if (header->HeaderOffset == kZip64Marker32) {
    TZFZip64Values values;
    const auto blocks = ParseExtraArea(record.Extra);
    if (const auto* block = FindExtraBlock(blocks, kZip64ExtraId)) {
      ReadZip64Block(block->Data, Zip64MarkersOf(*header), values);
    }
    record.HeaderOffset = values.HeaderOffset;
  }
  return record;
}

TZFMetDirectory MeetCentralDirectory(TZFStreamWindow& window, int64_t from, std::span<TZFScannedEntry> entries) {
  TZFMetDirectory met;
  std::vector<int64_t> records;
  std::optional<int64_t> shiftByEnd;
  auto hit = window.FindSignature(from, {kCentralDirHeaderSignature, kEndRecordSignature, kZip64EndRecordSignature});
  while (hit) {
    if (IsDirectoryEnd(hit->Signature)) {
      met.EndRecordMet = true;
      shiftByEnd = ShiftByEndRecord(window, hit->Position, hit->Signature);
      // Records after the first end record are never read.
      break;
    }
    const auto record = ReadCentralRecord(window, hit->Position);
    if (record) records.push_back(hit->Position);
    const uint32_t next = record ? SignatureAt(window, record->End) : 0;
    if (next == kCentralDirHeaderSignature || IsDirectoryEnd(next)) {
      // This line is reached only when `next` is nonzero, which needs `record`, so dereferencing
      // it here holds.
      hit = TZFStreamWindow::Hit{record->End, next};
    } else {
      // After an unreadable record or a gap, the search resumes 4 bytes on, so a signature inside
      // the skipped bytes is still found.
      hit = window.FindSignature(hit->Position + 4,
                                 {kCentralDirHeaderSignature, kEndRecordSignature, kZip64EndRecordSignature});
    }
  }
  // Without any central record, nothing is matched and Unmatched stays empty.
  if (records.empty()) return met;

  // The end record tells how the offsets count; without it, the first
  // record's entry found under its name does.
  met.OffsetShift = 0;
  if (shiftByEnd) {
    met.OffsetShift = *shiftByEnd;
  } else if (const auto first = ReadCentralRecord(window, records.front())) {
    const auto sameName = std::ranges::find_if(
        entries, [&](const TZFScannedEntry& e) { return std::ranges::equal(e.NameBytes, first->Name); });
    if (sameName != entries.end() && first->HeaderOffset <= static_cast<uint64_t>(INT64_MAX)) {
      // Example: the first record stores offset 0 and its name is found at position 512, giving a
      // shift of 512; with no such name the shift stays 0.
      met.OffsetShift = sameName->Position - static_cast<int64_t>(first->HeaderOffset);
    }
  }
  for (const int64_t position : records) {
    const auto record = ReadCentralRecord(window, position);
    TZFScannedEntry* entry = record ? MatchOf(*record, met.OffsetShift, entries) : nullptr;
    if (entry == nullptr) {
      met.Unmatched.push_back(position);
    } else {
      entry->Header.VersionMadeBy = record->Header.VersionMadeBy;
      // A flag-bit-3 entry's own header CRC is deferred, so the descriptor's value is compared
      // when one was found.
      const uint32_t crc = entry->Descriptor ? entry->Descriptor->Crc32 : entry->Header.Crc32;
      entry->DisagreesWithDirectory = crc != record->Header.Crc32;
    }
  }
  return met;
}

}  // namespace tolmera::engine
