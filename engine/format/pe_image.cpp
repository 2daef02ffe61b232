/*
 * Finds where a PE image's sections end, where its CheckSum field is, and where its security
 * directory sits. It reads the DOS header, the COFF header, the optional header and the section
 * table in turn, each by its own positioned read checked through a ByteReader. DataEnd then uses
 * that result to decide whether the file ends in a certificate table, so callers can read from the
 * end of the data.
 */
#include "engine/format/pe_image.h"

#include <algorithm>
#include <vector>

#include "platform/byte_reader.h"

namespace tolmera::engine {

using platform::ByteReader;
using platform::SeekOrigin;
using platform::Stream;

namespace {

// Reads up to `count` bytes at `position`; returns what the file holds there.
std::vector<uint8_t> ReadAt(Stream& file, int64_t position, size_t count) {
  // The buffer starts at `count` bytes and is shrunk to what Read returned, so a read past the end
  // of the file yields fewer bytes rather than trailing zeros.
  std::vector<uint8_t> bytes(count);
  if (count == 0) return bytes;  // no buffer to read into
  file.Seek(position, SeekOrigin::Begin);
  bytes.resize(file.Read(bytes.data(), count));
  return bytes;
}

constexpr uint16_t kDosSignature = 0x5A4D;      // "MZ"
constexpr uint32_t kPeSignature = 0x00004550;   // "PE\0\0"
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kCoffSize = 24;                // signature and file header
constexpr size_t kSectionHeaderSize = 40;
constexpr int64_t kChecksumField = 64;          // in the optional header, both kinds
constexpr int kSecurityDirectory = 4;           // index among the data directories

}  // namespace

std::optional<TPeImage> ReadPeImage(Stream& file) {
  const auto dos = ReadAt(file, 0, 64);
  ByteReader dosReader(dos);
  if (dosReader.u16() != kDosSignature) return std::nullopt;
  // 0x3C is where the DOS header keeps the offset of the PE signature; a file too short for it
  // makes ok() false below.
  dosReader.seek(0x3C);
  const uint32_t peOffset = dosReader.u32();
  if (!dosReader.ok()) return std::nullopt;

  const auto coff = ReadAt(file, peOffset, kCoffSize);
  ByteReader coffReader(coff);
  if (coffReader.u32() != kPeSignature) return std::nullopt;
  coffReader.skip(2);  // machine
  const uint16_t sectionCount = coffReader.u16();
  coffReader.skip(12);  // time stamp, symbol table, symbol count
  const uint16_t optionalHeaderSize = coffReader.u16();
  if (!coffReader.ok() || sectionCount == 0) return std::nullopt;

  TPeImage image;
  const int64_t optionalAt = int64_t{peOffset} + kCoffSize;
  const auto optional = ReadAt(file, optionalAt, optionalHeaderSize);
  if (optional.size() != optionalHeaderSize) return std::nullopt;
  ByteReader optionalReader(optional);
  const uint16_t magic = optionalReader.u16();
  if (magic == kPe32Magic || magic == kPe32PlusMagic) {
    // Offset of the data-directory count: PE32 gives 92, directories at 96 and the security entry
    // at 96 + 8 × 4 = 128; PE32+ gives 108, 112 and 144.
    const size_t directoryCountAt = magic == kPe32Magic ? 92 : 108;
    const size_t directoriesAt = directoryCountAt + 4;
    const size_t securityAt = directoriesAt + 8 * kSecurityDirectory;
    if (optional.size() >= kChecksumField + 4) image.checksumFieldOffset = optionalAt + kChecksumField;
    optionalReader.seek(directoryCountAt);
    const uint32_t directoryCount = optionalReader.u32();
    optionalReader.seek(securityAt);
    const uint32_t certificateOffset = optionalReader.u32();
    const uint32_t certificateSize = optionalReader.u32();
    // The entry is taken only when every read stayed inside the optional header and more than four
    // directories are declared, so index 4 exists; otherwise the security fields stay 0.
    if (optionalReader.ok() && directoryCount > kSecurityDirectory) {
      image.securityDirectoryOffset = optionalAt + static_cast<int64_t>(securityAt);
      image.certificateOffset = certificateOffset;
      image.certificateSize = certificateSize;
    }
  }

  // The table follows the optional header at its declared size, not a standard one; a table cut
  // short makes the loop return empty.
  const auto table = ReadAt(file, optionalAt + optionalHeaderSize, size_t{sectionCount} * kSectionHeaderSize);
  ByteReader sections(table);
  for (int i = 0; i < sectionCount; ++i) {
    ByteReader section = sections.sub(kSectionHeaderSize);
    section.skip(16);
    const uint32_t rawSize = section.u32();
    const uint32_t rawPointer = section.u32();
    if (!sections.ok()) return std::nullopt;
    // Sections without raw data are skipped; a section at 0x400 with 0x200 raw bytes moves
    // imageEnd to at least 0x600.
    if (rawSize != 0) image.imageEnd = std::max<int64_t>(image.imageEnd, int64_t{rawPointer} + rawSize);
  }
  return image;
}

int64_t DataEnd(Stream& file, const std::optional<TPeImage>& image) {
  const int64_t size = file.Size();
  if (!image || image->certificateSize == 0) return size;
  const int64_t tableStart = image->certificateOffset;
  // Example: size 10000, imageEnd 8000, a 1000-byte table at 9000 gives 9000; a table at 7000,
  // inside the image, or one ending at 9999 gives the size.
  if (tableStart < image->imageEnd || tableStart + int64_t{image->certificateSize} != size) return size;
  return tableStart;
}

int64_t DataEnd(Stream& file) { return DataEnd(file, ReadPeImage(file)); }

}  // namespace tolmera::engine
