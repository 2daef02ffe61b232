/*
 * Reads a ZIP's records directly from the stream, without the engine. It scans the file's last 22
 * + 0xFFFF bytes backwards for an end record whose comment ends exactly at the file's end. A ZIP64
 * locator just before that record replaces the directory's count, size and offset. It then walks
 * that many central headers, counting entries and files and keeping the only file's name bytes,
 * UTF-8 flag and 32-bit size.
 */
#include "tools/pack/zip_summary.h"

#include <algorithm>
#include <vector>

#include "platform/byte_reader.h"

namespace tolmera::pack {

using platform::ByteReader;
using platform::SeekOrigin;

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
// The end record's fixed part, without its comment.
constexpr size_t kEndSize = 22;

// Near the end of the stream the vector comes back shorter than `count`, and the ByteReader
// reading it then reports !ok().
std::vector<uint8_t> ReadAt(platform::Stream& stream, int64_t position, size_t count) {
  std::vector<uint8_t> bytes(count);
  stream.Seek(position, SeekOrigin::Begin);
  bytes.resize(stream.Read(bytes.data(), count));
  return bytes;
}

struct Directory {
  uint64_t entries = 0;
  uint64_t size = 0;
  uint64_t offset = 0;
};

// The directory that the ZIP64 end record describes, when a locator stands
// right before the end record at `endAt`.
std::optional<Directory> Zip64Directory(platform::Stream& zip, int64_t endAt) {
  // The locator is 20 bytes long, so it can only exist when the end record starts at offset 20 or
  // later.
  if (endAt < 20) return std::nullopt;
  const auto locatorBytes = ReadAt(zip, endAt - 20, 20);
  ByteReader locator(locatorBytes);
  if (locator.u32() != kZip64LocatorSignature) return std::nullopt;
  locator.skip(4);
  const uint64_t recordAt = locator.u64();
  // The ZIP64 end record must start no later than the classic end record.
  if (!locator.ok() || recordAt > static_cast<uint64_t>(endAt)) return std::nullopt;
  const auto recordBytes = ReadAt(zip, static_cast<int64_t>(recordAt), 56);
  ByteReader record(recordBytes);
  if (record.u32() != kZip64EndSignature) return std::nullopt;
  // Skips the record size, the two versions, the two disk numbers and this disk's entry count,
  // leaving the total count, size and offset.
  record.skip(8 + 2 + 2 + 4 + 4 + 8);
  Directory directory;
  directory.entries = record.u64();
  directory.size = record.u64();
  directory.offset = record.u64();
  if (!record.ok()) return std::nullopt;
  return directory;
}

}  // namespace

std::optional<ZipInspection> InspectZip(platform::Stream& zip) {
  const int64_t size = zip.Size();
  if (size < static_cast<int64_t>(kEndSize)) return std::nullopt;
  // 0xFFFF is the largest comment length; for a 100-byte file tailAt is 0 and the whole file is
  // read.
  const int64_t tailAt = std::max<int64_t>(0, size - static_cast<int64_t>(kEndSize + 0xFFFF));
  const auto tail = ReadAt(zip, tailAt, static_cast<size_t>(size - tailAt));

  // The last end record whose comment reaches exactly to the end of the file.
  for (size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    ByteReader end(std::span<const uint8_t>(tail).subspan(at));
    if (end.u32() != kEndSignature) continue;
    end.skip(6);
    Directory directory;
    directory.entries = end.u16();
    directory.size = end.u32();
    directory.offset = end.u32();
    const uint16_t commentLength = end.u16();
    // At 978 only a comment length of 0 fits; a signature inside a comment fails this test and the
    // search goes on backwards.
    if (!end.ok() || at + kEndSize + commentLength != tail.size()) continue;
    const int64_t endAt = tailAt + static_cast<int64_t>(at);
    if (auto zip64 = Zip64Directory(zip, endAt)) directory = *zip64;
    // Once a matching end record is found, a directory that overruns it ends the search with no
    // result; earlier records are not tried.
    if (directory.offset + directory.size > static_cast<uint64_t>(endAt)) return std::nullopt;

    const auto bytes = ReadAt(zip, static_cast<int64_t>(directory.offset), static_cast<size_t>(directory.size));
    ByteReader central(bytes);
    ZipInspection result;
    for (uint64_t i = 0; i < directory.entries; ++i) {
      if (central.u32() != kCentralSignature) return std::nullopt;
      // Version made by and version needed.
      central.skip(4);
      const uint16_t flags = central.u16();
      central.skip(14);  // method, time, date, CRC-32, packed size
      uint64_t fileSize = central.u32();
      const uint16_t nameLength = central.u16();
      const uint16_t extraLength = central.u16();
      const uint16_t commentLength2 = central.u16();
      // Disk number, internal and external attributes, and the local header offset.
      central.skip(12);
      const auto name = central.bytes(nameLength);
      central.skip(size_t{extraLength} + commentLength2);
      if (!central.ok()) return std::nullopt;
      ++result.entryCount;
      // A name ending in '/' or '\' is a folder; it is counted as an entry but not as a file.
      if (!name.empty() && (name.back() == '/' || name.back() == '\\')) continue;
      if (++result.fileCount == 1) {
        result.oneFileName = std::string(name.begin(), name.end());
        // Bit 11 of the general-purpose flags.
        result.oneFileNameIsUtf8 = (flags & 0x0800) != 0;
        result.oneFileSize = fileSize;
      }
    }
    if (result.fileCount != 1) result.oneFileName.reset();
    return result;
  }
  return std::nullopt;
}

}  // namespace tolmera::pack
