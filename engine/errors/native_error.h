// The engine's native error numbers by name. Each raise site uses a name; the
// number travels in EZFException::NativeError and picks the message through
// the error table (error_table.h).
#pragma once

#include <cstdint>

namespace tolmera::engine {

namespace native {
constexpr int32_t kUnknown = 0;
constexpr int32_t kItemStoreIndex = 1;          // storing a catalogue item outside 0..count-1
constexpr int32_t kItemReadIndex = 2;           // reading a copy of a catalogue item outside 0..count-1
constexpr int32_t kItemAddressIndex = 3;        // addressing a catalogue item in place outside 0..count-1
constexpr int32_t kItemDeleteIndex = 4;         // deleting a catalogue item outside 0..count-1
constexpr int32_t kCompressionMode = 5;         // CompressionMode above 9
constexpr int32_t kNilPointer = 6;
constexpr int32_t kUpdateItemMissing = 7;
constexpr int32_t kEntryDamaged = 8;            // data fails its checks: size, CRC-32, code, method, truncated
constexpr int32_t kBlankFileName = 9;           // opening without a mode, empty file name
constexpr int32_t kBlankFileNameMode = 10;      // opening with a mode, empty file name
constexpr int32_t kArchiveNotFound = 12;        // the archive's file does not exist
constexpr int32_t kArchiveNotOpen = 13;
constexpr int32_t kStreamIndex = 16;            // extracting to a stream, index out of range
constexpr int32_t kCannotCreateFile = 19;       // destination file cannot be created (or lies behind a link)
constexpr int32_t kCannotCreateFolder = 20;
constexpr int32_t kUpdateOpen = 26;             // a processing run while an update transaction is open
constexpr int32_t kInMemoryMode = 28;
constexpr int32_t kInMemoryBlankName = 29;
constexpr int32_t kNoLocalHeader = 35;          // the scan found no usable local header
constexpr int32_t kNoZip64EndRecord = 40;
constexpr int32_t kScanOfVolumeSet = 44;        // rebuilding a split or spanned archive's catalogue
constexpr int32_t kVolumeRequestCancelled = 45;
constexpr int32_t kShortArchiveWrite = 46;
constexpr int32_t kStubDoesNotFit = 47;
constexpr int32_t kArchiveDamaged = 48;         // no valid end record / catalogue and damaged archives refused
constexpr int32_t kDeflate64 = 55;
constexpr int32_t kPackedSizesTooLarge = 57;    // compressed sizes exceed the file
constexpr int32_t kNameListMismatch = 58;
constexpr int32_t kNameUnderOtherIndex = 59;
constexpr int32_t kNameTooLong = 61;           // a name longer than 259 characters
}  // namespace native

}  // namespace tolmera::engine
