// Text conversions. UTF-16 text is std::u16string; single-byte text is
// std::string holding raw bytes in some code page.
//
// UTF-8 conversions are portable. Code-page conversions go through the
// operating system on Windows (MultiByteToWideChar / WideCharToMultiByte) and
// through the system's iconv on POSIX, where the "system" OEM and ANSI code pages
// are settings (defaults 437 and 1252, changed with SetOemCodePage /
// SetAnsiCodePage, e.g. from a command-line option).
#pragma once

#include <string>
#include <string_view>

namespace tolmera::platform {

constexpr unsigned kCodePage1251 = 1251;  // the container's texts
constexpr unsigned kCodePageUtf8 = 65001;

// Invalid UTF-8 sequences and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Bytes in `codePage` to UTF-16. Unknown code pages throw tolmera::EOSError.
std::u16string CodePageToUtf16(std::string_view bytes, unsigned codePage);

// UTF-16 to `codePage`, without best-fit substitutions: a character the code
// page cannot represent becomes '?' and, when `lossless` is given, sets it to
// false (true otherwise).
std::string Utf16ToCodePage(std::u16string_view text, unsigned codePage, bool* lossless = nullptr);

// The system's OEM and ANSI code pages (on Windows, GetOEMCP and GetACP).
unsigned OemCodePage();
unsigned AnsiCodePage();

// Overrides for the two code pages (0 returns to the system's value).
void SetOemCodePage(unsigned codePage);
void SetAnsiCodePage(unsigned codePage);

// True when the code page can be converted on this platform.
bool IsCodePageSupported(unsigned codePage);

}  // namespace tolmera::platform
