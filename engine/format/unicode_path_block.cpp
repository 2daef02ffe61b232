/*
 * Reads and writes the Unicode path block, tying its name to the header's name bytes through a
 * zlib CRC-32 that reading and writing compute the same way.
 */
#include "engine/format/unicode_path_block.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>

#include "engine/format/record_fields.h"
#include "platform/byte_reader.h"
#include "platform/text.h"

namespace tolmera::engine {

namespace {

constexpr uint8_t kVersion = 1;

uint32_t NameCrc(std::span<const uint8_t> name) {
  // crc32_z with a start value of 0 gives the standard CRC-32 of the bytes.
  return static_cast<uint32_t>(crc32_z(0, name.data(), name.size()));
}

}  // namespace

std::optional<std::u16string> ReadUnicodePathName(std::span<const uint8_t> data,
                                                  std::span<const uint8_t> headerName) {
  platform::ByteReader reader(data);
  const uint8_t version = reader.u8();
  const uint32_t crc = reader.u32();
  // Checking ok() first rejects data under 5 bytes, whatever values the failed reads produced.
  if (!reader.ok() || version != kVersion || crc != NameCrc(headerName)) return std::nullopt;
  const auto utf8 = reader.bytes(reader.remaining());
  // Everything after the 5-byte start is the name, cut at the first zero byte if there is one.
  const auto end = std::find(utf8.begin(), utf8.end(), uint8_t{0});
  return platform::Utf8ToUtf16(
      std::string_view(reinterpret_cast<const char*>(utf8.data()), size_t(end - utf8.begin())));
}

std::vector<uint8_t> UnicodePathBlockData(std::u16string_view name,
                                          std::span<const uint8_t> headerName) {
  std::vector<uint8_t> data;
  record_detail::FieldWriter write(data);
  write(kVersion), write(NameCrc(headerName));
  const std::string utf8 = platform::Utf16ToUtf8(name);
  // The UTF-8 goes in without a terminator; the block's length marks its end.
  data.insert(data.end(), utf8.begin(), utf8.end());
  return data;
}

}  // namespace tolmera::engine
