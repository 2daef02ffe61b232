/*
 * Reads and writes length-prefixed fixed fields through a byte reader and plain copies, never past
 * the field.
 */
#include "container/short_string.h"

#include <algorithm>
#include <cassert>

#include "platform/byte_reader.h"

namespace tolmera::container {

std::string ReadShortString(std::span<const uint8_t> field) {
  platform::ByteReader reader(field);
  // A length byte beyond the field's room counts as the room.
  const size_t length = std::min<size_t>(reader.u8(), reader.remaining());
  const auto text = reader.bytes(length);
  return std::string(text.begin(), text.end());
}

void WriteShortString(std::span<uint8_t> field, std::string_view text) {
  // Only checked in debug builds; release builds rely on the caller.
  assert(!field.empty() && text.size() < field.size() && text.size() <= 255);
  // Zero-filling first clears bytes left by a longer earlier text, so the field holds nothing past
  // the new length.
  std::fill(field.begin(), field.end(), uint8_t{0});
  field[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), field.begin() + 1);
}

}  // namespace tolmera::container
