// Built-in tables of the single-byte code pages that POSIX builds convert
// themselves (437, 850, 866, 1250, 1251, 1252). Bytes below 0x80 are ASCII.
#pragma once

namespace tolmera::platform {

// The 128 UTF-16 values of bytes 0x80 to 0xFF, or nullptr for an unknown page.
const char16_t* CodePageUpperHalf(unsigned codePage);

}  // namespace tolmera::platform
