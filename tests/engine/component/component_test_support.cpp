/*
 * Helpers for the component tests. SplitIntoVolumes edits a copy of the test writer's archive so
 * that each central record's start disk and local-header offset and the end record's disk fields
 * and directory offset count per volume, then slices the copy at the cuts. ReadStoredEntry goes
 * the other way through a live archiver: it switches to an entry's start volume, checks the local
 * header and reads on past name and extra field to the data. EntryNames, ArchiveOf and ErrorOf
 * turn the catalogue, a name list and a thrown Exception into strings or bytes for assertions.
 */
#include "tests/engine/component/component_test_support.h"

#include <algorithm>
#include <stdexcept>

#include "engine/catalogue/dir_manager.h"
#include "platform/byte_reader.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace tolmera::engine::component_test {

std::vector<std::string> EntryNames(TZFBaseArchiver& archiver) {
  std::vector<std::string> names;
  // With no archive open there is no DirManager, and the list is empty.
  if (archiver.DirManager() == nullptr) return names;
  const TZFDirArray& catalogue = archiver.DirManager()->Catalogue;
  for (int32_t i = 0; i < catalogue.Count(); ++i) names.push_back(platform::Utf16ToUtf8(catalogue.ItemAt(i).EntryName));
  return names;
}

std::vector<uint8_t> ArchiveOf(const std::vector<std::string>& names) {
  test::ZipArchiveSpec spec;
  for (const std::string& name : names) spec.entries.push_back({.name = name, .data = test::Bytes(name)});
  return test::BuildZip(spec).bytes;
}

namespace {

void Put16(std::vector<uint8_t>& bytes, uint64_t at, uint64_t value) {
  // Little-endian; bytes.at throws std::out_of_range for a position past the end.
  bytes.at(at) = static_cast<uint8_t>(value);
  bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, uint64_t at, uint64_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

uint16_t Get16(const std::vector<uint8_t>& bytes, uint64_t at) {
  return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

uint32_t Get32(const std::vector<uint8_t>& bytes, uint64_t at) {
  return Get16(bytes, at) | static_cast<uint32_t>(Get16(bytes, at + 2)) << 16;
}

}  // namespace

std::vector<std::vector<uint8_t>> SplitIntoVolumes(const test::BuiltZip& zip, const std::vector<uint64_t>& cuts) {
  // Volume and offset within it of a file position.
  const auto locate = [&cuts](uint64_t position) {
    // upper_bound finds the first cut above the position, so a position equal to a cut belongs to
    // the volume that starts there. With cuts {100, 250}: position 120 gives volume 1, offset 20;
    // position 250 gives volume 2, offset 0.
    const auto after = std::upper_bound(cuts.begin(), cuts.end(), position);
    const uint64_t start = after == cuts.begin() ? 0 : *(after - 1);
    return std::pair<uint16_t, uint32_t>(static_cast<uint16_t>(after - cuts.begin()),
                                         static_cast<uint32_t>(position - start));
  };
  std::vector<uint8_t> bytes = zip.bytes;
  uint64_t at = zip.centralDirectoryPosition;
  // The walk stops at the end record or at the first bytes that are not a central header.
  while (at < zip.endRecordPosition && Get32(bytes, at) == kCentralDirHeaderSignature) {
    // In a central record, 42 holds the local-header offset and 34 the start disk; the offset read
    // is still a whole-file position because this record has not been rewritten yet.
    const auto [disk, offset] = locate(Get32(bytes, at + 42));
    Put16(bytes, at + 34, disk);
    Put32(bytes, at + 42, offset);
    // A record's length is its fixed part plus the name, extra and comment lengths stored at 28,
    // 30 and 32.
    at += TZFCentralDirHeader::kSize + Get16(bytes, at + 28) + Get16(bytes, at + 30) + Get16(bytes, at + 32);
  }
  const auto [directoryDisk, directoryOffset] = locate(zip.centralDirectoryPosition);
  const uint64_t end = zip.endRecordPosition;
  // The end record's volume has index cuts.size(), the number written below as this disk's number.
  if (locate(end).first != cuts.size()) throw std::invalid_argument("the end record must lie in the last volume");
  // At 4, 6 and 16 the end record holds this disk's number, the directory's start disk and the
  // directory's offset.
  Put16(bytes, end + 4, cuts.size());
  Put16(bytes, end + 6, directoryDisk);
  Put32(bytes, end + 16, directoryOffset);

  std::vector<std::vector<uint8_t>> volumes;
  uint64_t start = 0;
  // n cuts give n + 1 volumes, the last running to the end of the file.
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const uint64_t stop = i < cuts.size() ? cuts[i] : bytes.size();
    volumes.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(start), bytes.begin() + static_cast<ptrdiff_t>(stop));
    start = stop;
  }
  return volumes;
}

std::vector<uint8_t> ReadStoredEntry(TZFBaseArchiver& archiver, int32_t index) {
  const TDirItem& item = archiver.DirManager()->Catalogue.ItemAt(index);
  // The header offset counts within the start volume, so the switch must come before the seek.
  archiver.SwitchVolume(static_cast<int32_t>(EntryStartDisk(item)));
  platform::Stream& stream = *archiver.ArchiveFile();
  stream.Seek(static_cast<int64_t>(EntryHeaderOffset(item)), platform::SeekOrigin::Begin);
  uint8_t fixed[TZFLocalFileHeader::kSize];
  stream.ReadBuffer(fixed, sizeof fixed);
  platform::ByteReader reader(fixed);
  const TZFLocalFileHeader header = ReadRecord<TZFLocalFileHeader>(reader).value();
  if (header.Signature != kLocalFileHeaderSignature) throw std::runtime_error("no local header there");
  // Read, not sought past: the header may go on in the next volume.
  std::vector<uint8_t> nameAndExtra(header.NameLength + header.ExtraLength);
  stream.ReadBuffer(nameAndExtra.data(), nameAndExtra.size());
  // The catalogue's compressed size is the data's length; for a stored entry that is the entry's
  // contents.
  std::vector<uint8_t> data(EntryCompressedSize(item));
  stream.ReadBuffer(data.data(), data.size());
  return data;
}

std::string ErrorOf(const std::function<void()>& action) {
  // Only Exception is caught; anything else propagates out of the test helper.
  try {
    action();
  } catch (const Exception& error) {
    return platform::Utf16ToUtf8(error.Message());
  }
  return "no exception";
}

}  // namespace tolmera::engine::component_test
