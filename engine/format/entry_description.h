// Everything the records of one entry say about it once its name bytes and
// extra area are interpreted: the decoded names, the extra blocks, the
// cipher and working method an AES block sets, and the ZIP64 values. The
// catalogue builds each item from this, on both of its paths (central
// directory and local-header scan; for the scan, from a central header
// filled from the local header).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/format/crypto_algorithm.h"
#include "engine/format/extra_area.h"
#include "engine/format/records.h"
#include "engine/format/zip64_block.h"

namespace tolmera::engine {

struct TZFEntryDescription {
  // The header's bytes decoded (DecodeHeaderName), or the name of a 0x7075
  // block whose CRC matches those bytes.
  std::u16string HeaderName;
  // The name of a well-formed 0x554E block (the last one); it overrides
  // HeaderName.
  std::optional<std::u16string> UnicodeName;
  std::vector<TZFExtraBlock> ExtraBlocks;  // every block, in order
  // caPkzipClassic unless an honoured AES block names a key size. Whether
  // the entry is encrypted at all is flag bit 0.
  TZFCryptoAlgorithm Cipher = caPkzipClassic;
  // The header's method, or the method of an honoured AES block.
  uint16_t WorkingMethod = 0;
  TZFZip64Values Zip64;

  const std::u16string& Name() const { return UnicodeName ? *UnicodeName : HeaderName; }
};

// Interprets an entry's name bytes and extra area. Blocks are applied in the
// order found, each by its ID:
// - 0x0001 ZIP64: ReadZip64Block with the header's markers;
// - 0x554E: TUnicodeExtendedInfo; a block that does not parse is ignored;
// - 0x7075: its name replaces HeaderName when the CRC matches;
// - 0x9901 AES: only while the version needed is below 0x4114 and the block
//   holds 7 bytes; its method becomes the working method and a key strength
//   of 1 to 3 sets Cipher.
// Nothing here reads outside the spans given. Throws tolmera::EOSError when a
// code page cannot be converted.
TZFEntryDescription DescribeEntry(const TZFCentralDirHeader& header,
                                  std::span<const uint8_t> nameBytes,
                                  std::span<const uint8_t> extraArea, bool oemFileNames);

}  // namespace tolmera::engine
