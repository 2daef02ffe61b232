/*
 * Builds an entry's description in a single pass over its extra blocks. Each block is applied as
 * it is met, so a later block of the same ID overwrites an earlier one. A 0x7075 name is held
 * aside and chosen over the decoded header bytes only at the end. The working method starts as the
 * header's and may be replaced by an AES block.
 */
#include "engine/format/entry_description.h"

#include "engine/format/aes_block.h"
#include "engine/format/entry_name.h"
#include "engine/format/unicode_extended_info.h"
#include "engine/format/unicode_path_block.h"

namespace tolmera::engine {

TZFEntryDescription DescribeEntry(const TZFCentralDirHeader& header,
                                  std::span<const uint8_t> nameBytes,
                                  std::span<const uint8_t> extraArea, bool oemFileNames) {
  TZFEntryDescription entry;
  entry.WorkingMethod = header.Method;
  entry.ExtraBlocks = ParseExtraArea(extraArea);
  // The name is held aside so that the header bytes are decoded only when no matching 0x7075 block
  // exists.
  std::optional<std::u16string> unicodePathName;
  for (const auto& block : entry.ExtraBlocks) {
    switch (block.HeaderID) {
      case kZip64ExtraId:
        ReadZip64Block(block.Data, Zip64MarkersOf(header), entry.Zip64);
        break;
      case kUnicodeNameExtraId: {
        TUnicodeExtendedInfo info;
        if (info.Parse(block.Data)) entry.UnicodeName = std::move(info.UnicodeName);
        break;
      }
      case kUnicodePathExtraId:
        if (auto name = ReadUnicodePathName(block.Data, nameBytes)) unicodePathName = std::move(name);
        break;
      case kAesExtraId:
        // A version needed of 0x4114 or above skips the whole block, so both the method and the
        // cipher keep the header's values.
        if (header.VersionNeeded < kVersionNeededNoCipherDefaults) {
          if (const auto aes = ParseAesBlock(block.Data)) {
            entry.WorkingMethod = aes->Method;
            // A key strength outside 1 to 3 still changes the working method but leaves Cipher at
            // caPkzipClassic.
            if (const auto cipher = CipherForKeyStrength(aes->KeyStrength)) entry.Cipher = *cipher;
          }
        }
        break;
      default:
        break;
    }
  }
  entry.HeaderName = unicodePathName ? std::move(*unicodePathName)
                                     : DecodeHeaderName(nameBytes, header.Flags, oemFileNames, header.VersionMadeBy);
  return entry;
}

}  // namespace tolmera::engine
