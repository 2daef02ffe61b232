#include "engine/format/entry_name.h"

#include <algorithm>
#include <string_view>

#include "engine/format/zip_constants.h"
#include "platform/text.h"

namespace tolmera::engine {

namespace {

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

std::string OemToAnsi(std::string_view oem) {
  const unsigned oemPage = platform::OemCodePage();
  const unsigned ansiPage = platform::AnsiCodePage();
  if (oemPage == ansiPage) return std::string(oem);
  return platform::Utf16ToCodePage(platform::CodePageToUtf16(oem, oemPage), ansiPage);
}

}  // namespace

std::u16string DecodeHeaderName(std::span<const uint8_t> nameBytes, uint16_t flags,
                                bool oemFileNames) {
  const auto end = std::find(nameBytes.begin(), nameBytes.end(), uint8_t{0});
  const std::string_view bytes(reinterpret_cast<const char*>(nameBytes.data()),
                               static_cast<size_t>(end - nameBytes.begin()));
  // ASCII reads the same in UTF-8 and in every OEM and ANSI code page.
  if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  if ((flags & kFlagUtf8Name) != 0) return platform::Utf8ToUtf16(bytes);
  const std::string ansi = oemFileNames ? OemToAnsi(bytes) : std::string(bytes);
  return platform::CodePageToUtf16(ansi, platform::AnsiCodePage());
}

uint32_t HeaderNameFingerprint(std::span<const uint8_t> nameBytes) {
  // FNV-1a: names are short, and this runs once per entry when a catalogue loads.
  uint32_t hash = 2166136261u;
  for (const uint8_t byte : nameBytes) hash = (hash ^ byte) * 16777619u;
  return hash;
}

}  // namespace tolmera::engine
