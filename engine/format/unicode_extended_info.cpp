/*
 * Reads and builds the data of the engine's "NU" name block: Parse checks signature and length and
 * copies units, BlockData writes the same layout back.
 */
#include "engine/format/unicode_extended_info.h"


#include "engine/format/record_fields.h"
#include "platform/byte_reader.h"
#include "platform/standard_errors.h"

namespace tolmera::engine {

bool TUnicodeExtendedInfo::Parse(std::span<const uint8_t> data) {
  UnicodeName.clear();
  platform::ByteReader reader(data);
  BlockSignature = reader.u32();
  const uint32_t units = reader.u32();
  // Comparing against remaining()/2 avoids doubling units; with 5 bytes left, at most 2 units
  // pass.
  if (!reader.ok() || BlockSignature != kBlockSignature || units > reader.remaining() / 2) {
    return false;
  }
  for (uint32_t i = 0; i < units; ++i) {
    const auto unit = static_cast<char16_t>(reader.u16());
    if (unit == u'\0') break;
    UnicodeName += unit;
  }
  return true;
}

std::vector<uint8_t> TUnicodeExtendedInfo::BlockData(std::u16string_view name) {
  // 8 + 2N must fit in 65535, so N can be at most 32763.
  if (8 + 2 * name.size() > 0xFFFF) platform::ThrowLengthError("Unicode name block over 65535 bytes");
  std::vector<uint8_t> data;
  record_detail::FieldWriter write(data);
  write(kBlockSignature), write(static_cast<uint32_t>(name.size()));
  for (const char16_t unit : name) write(static_cast<uint16_t>(unit));
  return data;
}

}  // namespace tolmera::engine
