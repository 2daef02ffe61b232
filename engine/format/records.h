// The fixed-size ZIP records. Each struct is a plain value whose fields are
// in disk order; read one with ReadRecord<T>(reader), write one with
// AppendRecord(out, record) (record_fields.h). Reading never checks a
// signature: the caller decides what a wrong one means. A default-made
// record carries its signature and zeros elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/format/record_fields.h"
#include "engine/format/zip_constants.h"

namespace tolmera::engine {

// Local file header, followed by the name and the extra area.
struct TZFLocalFileHeader {
  static constexpr size_t kSize = 30;
  uint32_t Signature = kLocalFileHeaderSignature;
  uint16_t VersionNeeded = 0;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint16_t DosTime = 0;
  uint16_t DosDate = 0;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t NameLength = 0;
  uint16_t ExtraLength = 0;

  template <class Self, class Visit>
  static constexpr void Fields(Self& r, Visit& v) {
    v(r.Signature), v(r.VersionNeeded), v(r.Flags), v(r.Method), v(r.DosTime), v(r.DosDate);
    v(r.Crc32), v(r.CompressedSize), v(r.UncompressedSize), v(r.NameLength), v(r.ExtraLength);
  }
  bool operator==(const TZFLocalFileHeader&) const = default;
};

// Central-directory file header, followed by the name, the extra area and the
// comment. The catalogue keeps these 46 bytes as each item's first member.
struct TZFCentralDirHeader {
  static constexpr size_t kSize = 46;
  uint32_t Signature = kCentralDirHeaderSignature;
  uint16_t VersionMadeBy = 0;  // high byte: host system
  uint16_t VersionNeeded = 0;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint16_t DosTime = 0;
  uint16_t DosDate = 0;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;    // kZip64Marker32: see the ZIP64 block
  uint32_t UncompressedSize = 0;  // kZip64Marker32: see the ZIP64 block
  uint16_t NameLength = 0;
  uint16_t ExtraLength = 0;
  uint16_t CommentLength = 0;
  uint16_t StartDisk = 0;  // kZip64Marker16: see the ZIP64 block
  uint16_t InternalAttributes = 0;
  uint32_t ExternalAttributes = 0;  // low byte: MS-DOS attributes
  uint32_t HeaderOffset = 0;        // of the local header; kZip64Marker32: see the ZIP64 block

  template <class Self, class Visit>
  static constexpr void Fields(Self& r, Visit& v) {
    v(r.Signature), v(r.VersionMadeBy), v(r.VersionNeeded), v(r.Flags), v(r.Method);
    v(r.DosTime), v(r.DosDate), v(r.Crc32), v(r.CompressedSize), v(r.UncompressedSize);
    v(r.NameLength), v(r.ExtraLength), v(r.CommentLength), v(r.StartDisk);
    v(r.InternalAttributes), v(r.ExternalAttributes), v(r.HeaderOffset);
  }
  bool operator==(const TZFCentralDirHeader&) const = default;
};

// End of central directory record, followed by CommentLength comment bytes.
struct TZFEndRecord {
  static constexpr size_t kSize = 22;
  uint32_t Signature = kEndRecordSignature;
  uint16_t ThisDisk = 0;        // kZip64Marker16: see the ZIP64 locator
  uint16_t DirectoryDisk = 0;   // kZip64Marker16: see the ZIP64 end record
  uint16_t EntriesOnDisk = 0;
  uint16_t TotalEntries = 0;    // kZip64Marker16 without a locator: damaged
  uint32_t DirectorySize = 0;
  uint32_t DirectoryOffset = 0;
  uint16_t CommentLength = 0;

  template <class Self, class Visit>
  static constexpr void Fields(Self& r, Visit& v) {
    v(r.Signature), v(r.ThisDisk), v(r.DirectoryDisk), v(r.EntriesOnDisk), v(r.TotalEntries);
    v(r.DirectorySize), v(r.DirectoryOffset), v(r.CommentLength);
  }
  bool operator==(const TZFEndRecord&) const = default;
};

// ZIP64 end of central directory locator: the 20 bytes before the end record.
struct TZFZip64Locator {
  static constexpr size_t kSize = 20;
  uint32_t Signature = kZip64LocatorSignature;
  uint32_t EndRecordDisk = 0;
  uint64_t EndRecordOffset = 0;
  uint32_t TotalDisks = 0;

  template <class Self, class Visit>
  static constexpr void Fields(Self& r, Visit& v) {
    v(r.Signature), v(r.EndRecordDisk), v(r.EndRecordOffset), v(r.TotalDisks);
  }
  bool operator==(const TZFZip64Locator&) const = default;
};

// The first 56 bytes of the ZIP64 end of central directory record; the
// engine reads no extensible data after them.
struct TZFZip64EndRecord {
  static constexpr size_t kSize = 56;
  uint32_t Signature = kZip64EndRecordSignature;
  uint64_t RemainingSize = 0;  // bytes after this field; 44 without extensible data
  uint16_t VersionMadeBy = 0;
  uint16_t VersionNeeded = 0;
  uint32_t ThisDisk = 0;
  uint32_t DirectoryDisk = 0;
  uint64_t EntriesOnDisk = 0;
  uint64_t TotalEntries = 0;
  uint64_t DirectorySize = 0;
  uint64_t DirectoryOffset = 0;

  template <class Self, class Visit>
  static constexpr void Fields(Self& r, Visit& v) {
    v(r.Signature), v(r.RemainingSize), v(r.VersionMadeBy), v(r.VersionNeeded), v(r.ThisDisk);
    v(r.DirectoryDisk), v(r.EntriesOnDisk), v(r.TotalEntries), v(r.DirectorySize);
    v(r.DirectoryOffset);
  }
  bool operator==(const TZFZip64EndRecord&) const = default;
};

// The data descriptor as the engine reads it: with its signature and 32-bit
// sizes. Descriptors without a signature or with 64-bit sizes are written
// (AppendDataDescriptor) but not recognised when reading.
struct TZFDataDescriptor {
  static constexpr size_t kSize = 16;
  uint32_t Signature = kDataDescriptorSignature;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;

  template <class Self, class Visit>
  static constexpr void Fields(Self& r, Visit& v) {
    v(r.Signature), v(r.Crc32), v(r.CompressedSize), v(r.UncompressedSize);
  }
  bool operator==(const TZFDataDescriptor&) const = default;
};

static_assert(FieldBytes<TZFLocalFileHeader>() == TZFLocalFileHeader::kSize);
static_assert(FieldBytes<TZFCentralDirHeader>() == TZFCentralDirHeader::kSize);
static_assert(FieldBytes<TZFEndRecord>() == TZFEndRecord::kSize);
static_assert(FieldBytes<TZFZip64Locator>() == TZFZip64Locator::kSize);
static_assert(FieldBytes<TZFZip64EndRecord>() == TZFZip64EndRecord::kSize);
static_assert(FieldBytes<TZFDataDescriptor>() == TZFDataDescriptor::kSize);

// The four shapes of a data descriptor found in archives.
enum class TZFDescriptorForm {
  kSigned32,    // signature, CRC-32, u32 sizes: 16 bytes, the one the engine reads
  kUnsigned32,  // CRC-32, u32 sizes: 12 bytes
  kSigned64,    // signature, CRC-32, u64 sizes: 24 bytes (ZIP64 entries)
  kUnsigned64,  // CRC-32, u64 sizes: 20 bytes
};

// Bytes a descriptor of `form` takes.
constexpr size_t DescriptorSize(TZFDescriptorForm form) {
  const bool signed_ = form == TZFDescriptorForm::kSigned32 || form == TZFDescriptorForm::kSigned64;
  const bool wide = form == TZFDescriptorForm::kSigned64 || form == TZFDescriptorForm::kUnsigned64;
  return (signed_ ? 4 : 0) + 4 + (wide ? 16 : 8);
}
static_assert(DescriptorSize(TZFDescriptorForm::kSigned32) == TZFDataDescriptor::kSize);

// Appends a descriptor of `form`; the 32-bit forms keep the low 32 bits of the sizes.
void AppendDataDescriptor(std::vector<uint8_t>& out, TZFDescriptorForm form, uint32_t crc32,
                          uint64_t compressedSize, uint64_t uncompressedSize);

}  // namespace tolmera::engine
