/*
 * Reads and builds the container's fixed-layout blocks as raw byte arrays. Each class copies its
 * whole block in when constructed from bytes, and its accessors decode fields at the HeaderField
 * or slot offsets through the ShortString helpers and a byte reader. Make fills a zeroed header
 * field by field. IsValidHeaderStart works on a bare pointer, so the header search can test a
 * candidate before reading a whole header. StripExtension stands apart and trims an archive name
 * for display.
 */
#include "container/container_format.h"

#include <cstring>
#include <span>

#include "container/short_string.h"
#include "platform/byte_reader.h"

namespace tolmera::container {

// The caller must supply at least kLanguageBlockSize bytes; all 20736 are copied.
TLanguageBlock::TLanguageBlock(const uint8_t* bytes) { std::memcpy(bytes_.data(), bytes, bytes_.size()); }

std::string TLanguageBlock::Slot(int index) const {
  // Slot i is the 256-byte ShortString[255] at byte 256 * i, e.g. slot 2 at byte 512; index must
  // stay within 0-80 for the subspan to fit the block.
  return ReadShortString(std::span<const uint8_t>(bytes_).subspan(kSlotSize * index, kSlotSize));
}

void TLanguageBlock::SetSlot(int index, std::string_view text) {
  WriteShortString(std::span<uint8_t>(bytes_).subspan(kSlotSize * index, kSlotSize), text);
}

TContainerHeader::TContainerHeader(const uint8_t* bytes) { std::memcpy(bytes_.data(), bytes, bytes_.size()); }

TContainerHeader TContainerHeader::Make(int32_t extraParts, std::string_view archiveName,
                                        const TLanguageBlock& firstLanguage) {
  // Starts all zeros, so every field Make does not write, the checksum record included, stays
  // zero.
  TContainerHeader header;
  std::span<uint8_t> all(header.bytes_);
  std::memcpy(all.data() + HeaderField::Signature, kSignature.data(), kSignature.size());
  // The 5-byte version field becomes length byte 3, the text "1.0" and one zero pad byte.
  WriteShortString(all.subspan(HeaderField::Version, 5), kVersion);
  std::memcpy(all.data() + HeaderField::Marker, kMarker.data(), kMarker.size());
  const auto parts = static_cast<uint32_t>(extraParts);
  // Stored little-endian a byte at a time, e.g. 2 gives 02 00 00 00; the unsigned cast keeps a
  // negative count's two's-complement bits.
  for (int i = 0; i < 4; ++i) all[HeaderField::ExtraParts + i] = static_cast<uint8_t>(parts >> (8 * i));
  WriteShortString(all.subspan(HeaderField::ArchiveName, 256), archiveName);
  std::memcpy(all.data() + HeaderField::FirstLanguage, firstLanguage.bytes().data(), kLanguageBlockSize);
  return header;
}

// The pointer must cover at least the bytes through the marker's end (20 bytes); nothing past them
// is read.
bool TContainerHeader::IsValidHeaderStart(const uint8_t* bytes) {
  // Both fixed fields are compared up to their first zero byte: with no zero in
  // the expected texts, that is a plain comparison of all their bytes.
  return std::memcmp(bytes + HeaderField::Signature, kSignature.data(), kSignature.size()) == 0 &&
         std::memcmp(bytes + HeaderField::Marker, kMarker.data(), kMarker.size()) == 0 &&
         bytes[HeaderField::Version] == kVersion.size() &&
         std::memcmp(bytes + HeaderField::Version + 1, kVersion.data(), kVersion.size()) == 0;
}

int32_t TContainerHeader::ExtraParts() const {
  platform::ByteReader reader(bytes_);
  reader.seek(HeaderField::ExtraParts);
  // Reads back the four bytes at offset 276 that Make wrote, reinterpreted as signed.
  return static_cast<int32_t>(reader.u32());
}

std::string TContainerHeader::ArchiveName() const {
  return ReadShortString(std::span<const uint8_t>(bytes_).subspan(HeaderField::ArchiveName, 256));
}

TLanguageBlock TContainerHeader::FirstLanguage() const {
  return TLanguageBlock(bytes_.data() + HeaderField::FirstLanguage);
}

std::string StripExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);
  // For example "setup.zip" gives "setup" and "a.b.c" gives "a.b", but "dir.v2\file" stays whole
  // because a "\" follows its last dot.
  if (name.find_first_of("\\:", dot) != std::string_view::npos) return std::string(name);
  return std::string(name.substr(0, dot));
}

}  // namespace tolmera::container
