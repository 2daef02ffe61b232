// The fixed numbers of the ZIP format as this engine reads and writes it:
// record signatures, general-purpose flag bits, compression methods, the
// all-ones markers that defer a field to the ZIP64 block, and extra-block IDs.
#pragma once

#include <cstdint>

namespace tolmera::engine {

// Record signatures, each read as one little-endian u32 ("PK" + two bytes).
constexpr uint32_t kLocalFileHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralDirHeaderSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr uint32_t kZip64EndRecordSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kDataDescriptorSignature = 0x08074B50;

// General-purpose flag bits.
constexpr uint16_t kFlagEncrypted = 0x0001;       // bit 0
constexpr uint16_t kFlagDataDescriptor = 0x0008;  // bit 3: CRC and sizes follow the data
constexpr uint16_t kFlagUtf8Name = 0x0800;        // bit 11: name (and comment) are UTF-8

// Compression methods.
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kMethodDeflate64 = 9;  // recognised only to be refused
constexpr uint16_t kMethodAes = 99;       // the real method is in the AES block

// From this version-needed value on, an entry gets neither the traditional
// cipher as its default nor an AES block's settings.
constexpr uint16_t kVersionNeededNoCipherDefaults = 0x4114;

// A 32-bit size or offset, or a 16-bit disk number, holding these values is
// taken from the ZIP64 extended-information block.
constexpr uint32_t kZip64Marker32 = 0xFFFFFFFF;
constexpr uint16_t kZip64Marker16 = 0xFFFF;

// Extra-block header IDs the engine interprets.
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kUnicodeNameExtraId = 0x554E;  // the engine's own block, bytes "NU"
constexpr uint16_t kUnicodePathExtraId = 0x7075;  // the common Unicode path block
constexpr uint16_t kAesExtraId = 0x9901;

// Low byte of the external attributes: MS-DOS attribute bits.
constexpr uint32_t kDosAttributeDirectory = 0x10;
constexpr uint32_t kDosAttributeArchive = 0x20;

}  // namespace tolmera::engine
