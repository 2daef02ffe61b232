// Decoding the name bytes of a local or central header into UTF-16.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tolmera::engine {

// Unix or macOS (host byte of `versionMadeBy` 3 or 19): hosts whose tools
// write UTF-8 names without flag bit 11.
bool IsUnixHost(uint16_t versionMadeBy);

// The name a header's bytes give. The name ends at its first zero byte.
// - Flag bit 11 set: the bytes are UTF-8 (invalid sequences become U+FFFD).
// - Flag bit 11 clear, made on a Unix or macOS host (host byte of
//   `versionMadeBy` 3 or 19), and the bytes are valid UTF-8: UTF-8, as the
//   tools of those systems write names without marking them.
// - Otherwise single-byte text: with `oemFileNames` the bytes are taken in the
//   system's OEM code page and converted to the ANSI code page (a character
//   the ANSI page lacks becomes '?'); the ANSI text then becomes UTF-16.
// Extra blocks that rename the entry are applied by DescribeEntry
// (entry_description.h). Throws tolmera::EOSError when a code page cannot be
// converted.
std::u16string DecodeHeaderName(std::span<const uint8_t> nameBytes, uint16_t flags, bool oemFileNames,
                                uint16_t versionMadeBy = 0);

// A 32-bit hash of a header's name bytes as stored, all of them: what tells
// that a local header names the same entry as its central record.
uint32_t HeaderNameFingerprint(std::span<const uint8_t> nameBytes);

}  // namespace tolmera::engine
