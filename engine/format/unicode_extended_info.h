// The engine's own Unicode file-name block (ID 0x554E, bytes "NU"). Data:
//   0  4   block signature, the ASCII bytes "NUCX"
//   4  4   N, the name length in UTF-16 code units
//   8  2N  the name, UTF-16LE, no terminator
// A well-formed block's name overrides every other name of the entry.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolmera::engine {

class TUnicodeExtendedInfo {
 public:
  static constexpr uint32_t kBlockSignature = 0x5843554E;  // "NUCX" read as a u32

  std::u16string UnicodeName;   // the name after a successful Parse
  uint32_t BlockSignature = 0;  // the signature Parse read

  // Parses a block's data. Fails, keeping no name, when the signature is not
  // "NUCX" or when the data is too short for the signature, N or the 2N name
  // bytes. A name ends at its first zero unit; bytes after the name are
  // ignored.
  bool Parse(std::span<const uint8_t> data);

  // The data of a block naming `name` (8 + 2N bytes). Throws
  // std::length_error when the block would not fit a u16 size.
  static std::vector<uint8_t> BlockData(std::u16string_view name);
};

}  // namespace tolmera::engine
