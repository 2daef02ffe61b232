/*
 * Decodes header name bytes by choosing between UTF-8 and code pages. ASCII is widened as it
 * stands. Flag bit 11 forces UTF-8, and a Unix host's bytes are read as UTF-8 only when they pass
 * IsValidUtf8. Anything else goes through the OEM or ANSI code page. The fingerprint is computed
 * over all the raw bytes, independently of decoding.
 */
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

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // Lead bytes C0, C1 and F5 to FF get length 0 and are refused; C0 and C1 could only start
    // overlong two-byte forms.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                      : lead >= 0xF0 && lead <= 0xF4  ? 4
                                                                      : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    // Second-byte limits: E0 below A0 and F0 below 90 are overlong, ED above 9F is a surrogate, F4
    // above 8F lies beyond U+10FFFF.
    if (length > 2) {
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
          (lead == 0xF4 && second > 0x8F)) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

std::string OemToAnsi(std::string_view oem) {
  const unsigned oemPage = platform::OemCodePage();
  const unsigned ansiPage = platform::AnsiCodePage();
  // When the two pages are equal, the bytes are returned unconverted, so no '?' replacement can
  // happen.
  if (oemPage == ansiPage) return std::string(oem);
  return platform::Utf16ToCodePage(platform::CodePageToUtf16(oem, oemPage), ansiPage);
}

}  // namespace

bool IsUnixHost(uint16_t versionMadeBy) {
  // The host sits in the high byte; 0x0314 has host 3 and counts as Unix.
  const unsigned host = versionMadeBy >> 8;
  return host == 3 || host == 19;
}

std::u16string DecodeHeaderName(std::span<const uint8_t> nameBytes, uint16_t flags, bool oemFileNames,
                                uint16_t versionMadeBy) {
  // Bytes after the first zero are dropped here, but HeaderNameFingerprint still hashes them.
  const auto end = std::find(nameBytes.begin(), nameBytes.end(), uint8_t{0});
  const std::string_view bytes(reinterpret_cast<const char*>(nameBytes.data()),
                               static_cast<size_t>(end - nameBytes.begin()));
  // ASCII reads the same in UTF-8 and in every OEM and ANSI code page.
  if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  if ((flags & kFlagUtf8Name) != 0) return platform::Utf8ToUtf16(bytes);
  // Without the flag, Unix bytes that are not valid UTF-8 fall through to the code-page path
  // below.
  if (IsUnixHost(versionMadeBy) && IsValidUtf8(bytes)) return platform::Utf8ToUtf16(bytes);
  const std::string ansi = oemFileNames ? OemToAnsi(bytes) : std::string(bytes);
  return platform::CodePageToUtf16(ansi, platform::AnsiCodePage());
}

uint32_t HeaderNameFingerprint(std::span<const uint8_t> nameBytes) {
  // FNV-1a: names are short, and this runs once per entry when a catalogue loads.
  uint32_t hash = 2166136261u;
  // Every byte is hashed, zeros included, so two names that differ only after an embedded zero
  // still get different fingerprints.
  for (const uint8_t byte : nameBytes) hash = (hash ^ byte) * 16777619u;
  return hash;
}

}  // namespace tolmera::engine
