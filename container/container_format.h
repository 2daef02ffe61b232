// The container behind the executable's image:
//
//   offset 0       header (TContainerHeader, 22408 bytes)
//   22408          body: 11 language blocks of 20736 bytes, then 4 bytes
//   250508         100992 bytes nobody reads
//   351500         a stretch of the builder's choosing (260 bytes: the one
//                  archived file's ShortString[255] name and 32-bit size)
//   ...            the ZIP archive, exactly as a stand-alone file
//   size - 6       trailer, a ShortString[5]: "@END@" or the next part's marker
//
// Integers are little-endian; texts are Windows-1251 ShortStrings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolmera::container {

constexpr size_t kHeaderSize = 22408;
constexpr size_t kLanguageBlockSize = 20736;
constexpr int kLanguageSlots = 81;
constexpr size_t kSlotSize = 256;
constexpr int kBodyLanguageBlocks = 11;
constexpr size_t kBodySize = 228100;
constexpr size_t kUnreadStretchSize = 100992;
constexpr size_t kOneFileStretchSize = 260;
constexpr size_t kTrailerSize = 6;

constexpr size_t kBodyOffset = kHeaderSize;
constexpr size_t kUnreadStretchOffset = kBodyOffset + kBodySize;            // 250508
constexpr size_t kBuilderStretchOffset = kUnreadStretchOffset + kUnreadStretchSize;  // 351500

static_assert(kLanguageBlockSize == kLanguageSlots * kSlotSize);
static_assert(kBodySize == kBodyLanguageBlocks * kLanguageBlockSize + 4);
static_assert(kBuilderStretchOffset == 351500);

// Field offsets inside the header.
namespace HeaderField {
constexpr size_t Signature = 0;       // 3 bytes "q.q"
constexpr size_t Version = 3;         // ShortString[4], "1.0"
constexpr size_t Marker = 8;          // 12 bytes "T.O.L.M.E.R."
constexpr size_t ExtraParts = 276;    // signed 32-bit
constexpr size_t ArchiveName = 339;   // ShortString[255]
constexpr size_t FirstLanguage = 853; // TLanguageBlock
}  // namespace HeaderField

static_assert(HeaderField::FirstLanguage + kLanguageBlockSize + 819 == kHeaderSize);

constexpr std::string_view kSignature = "q.q";
constexpr std::string_view kMarker = "T.O.L.M.E.R.";
constexpr std::string_view kVersion = "1.0";
constexpr std::string_view kEndTrailerText = "@END@";

// One language's interface texts: 81 ShortString[255] slots.
class TLanguageBlock {
 public:
  using Bytes = std::array<uint8_t, kLanguageBlockSize>;

  TLanguageBlock() { bytes_.fill(0); }
  explicit TLanguageBlock(const uint8_t* bytes);

  // The text of slot `index` (0-80), Windows-1251 bytes.
  std::string Slot(int index) const;
  // Sets slot `index`; the text must fit in 255 bytes.
  void SetSlot(int index, std::string_view text);

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// The 22408-byte header at the start of the container.
class TContainerHeader {
 public:
  using Bytes = std::array<uint8_t, kHeaderSize>;

  TContainerHeader() { bytes_.fill(0); }
  explicit TContainerHeader(const uint8_t* bytes);

  // A fresh header as the builder writes it: signature, "1.0", marker, the
  // given fields, zeros elsewhere.
  static TContainerHeader Make(int32_t extraParts, std::string_view archiveName,
                               const TLanguageBlock& firstLanguage);

  // The three tests of the header search: signature, marker, version "1.0"
  // (length byte 3; byte 7 is not examined).
  bool IsValid() const { return IsValidHeaderStart(bytes_.data()); }
  static bool IsValidHeaderStart(const uint8_t* bytes);

  int32_t ExtraParts() const;
  std::string ArchiveName() const;
  TLanguageBlock FirstLanguage() const;

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// The name shown for an archive: `name` without its extension. The text from
// the last "." goes, unless a "\" or ":" follows that "."; without "." it stays.
std::string StripExtension(std::string_view name);

}  // namespace tolmera::container
