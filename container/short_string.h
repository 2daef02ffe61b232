// ShortString[n]: a fixed field of n + 1 bytes, a length byte L followed by n
// bytes of which the first L are the text (Windows-1251 in the container).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolmera::container {

// The text of a field of field.size() bytes. A length byte larger than the
// field can hold is cut to the field (the trailer code looks at it itself).
std::string ReadShortString(std::span<const uint8_t> field);

// Writes `text` into the field, zero-filling the rest. The caller makes sure
// the text fits (field.size() - 1 bytes at most).
void WriteShortString(std::span<uint8_t> field, std::string_view text);

}  // namespace tolmera::container
