// The common Unicode path block (ID 0x7075) that other ZIP tools write:
//   0  1  version, 1
//   1  4  CRC-32 of the header's name field as stored
//   5  .. the name in UTF-8, to the end of the block
// Its name counts only while the CRC matches the header's name bytes: a tool
// that renamed the entry without knowing the block leaves a stale one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolmera::engine {

// The block's name, or empty when the version is not 1, the data is shorter
// than 5 bytes, or the CRC differs from that of `headerName` (all the
// header's name bytes). The name ends at its first zero byte.
std::optional<std::u16string> ReadUnicodePathName(std::span<const uint8_t> data,
                                                  std::span<const uint8_t> headerName);

// The data of a version-1 block naming `name` for a header whose name bytes
// are `headerName`.
std::vector<uint8_t> UnicodePathBlockData(std::u16string_view name,
                                          std::span<const uint8_t> headerName);

}  // namespace tolmera::engine
