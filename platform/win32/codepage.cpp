// Code pages on Windows: the system's own conversions.
#include <windows.h>

#include <atomic>

#include "platform/errors.h"
#include "platform/text.h"
#include "platform/win32/wide.h"

namespace tolmera::platform {

namespace {
// Zero means no override, so the getters ask the system; atomic so a setter on one thread and a
// reader on another need no lock.
std::atomic<unsigned> oemOverride{0};
std::atomic<unsigned> ansiOverride{0};

[[noreturn]] void Unsupported(unsigned codePage) {
  throw EOSError(u"Code page " + Utf8ToUtf16(std::to_string(codePage)) + u" is not supported");
}
}  // namespace

unsigned OemCodePage() {
  const unsigned cp = oemOverride.load();
  return cp != 0 ? cp : GetOEMCP();
}

unsigned AnsiCodePage() {
  const unsigned cp = ansiOverride.load();
  return cp != 0 ? cp : GetACP();
}

void SetOemCodePage(unsigned codePage) { oemOverride = codePage; }
void SetAnsiCodePage(unsigned codePage) { ansiOverride = codePage; }

bool IsCodePageSupported(unsigned codePage) { return IsValidCodePage(codePage) != 0; }

std::u16string CodePageToUtf16(std::string_view bytes, unsigned codePage) {
  // Empty input returns before the code page is checked, so it never throws.
  if (bytes.empty()) return {};
  if (!IsValidCodePage(codePage)) Unsupported(codePage);
  const int size = static_cast<int>(bytes.size());
  // The first call, with no buffer, returns the length needed; the second fills a buffer of
  // exactly that size.
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), n);
  return win32::FromWide(wide.data(), wide.size());
}

std::string Utf16ToCodePage(std::u16string_view text, unsigned codePage, bool* lossless) {
  // Set up front so it reads true for empty text and for conversions that cannot report
  // substitutions.
  if (lossless != nullptr) *lossless = true;
  if (text.empty()) return {};
  if (!IsValidCodePage(codePage)) Unsupported(codePage);
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  // UTF-8 and UTF-7 accept neither flags nor a default character.
  const bool plain = codePage == CP_UTF8 || codePage == CP_UTF7;
  // WC_NO_BEST_FIT_CHARS turns an unmappable character into the default character instead of a
  // lookalike, which usedDefault then reports.
  const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  // For UTF-8 and UTF-7 no pointer is passed, so usedDefault stays FALSE and the result counts as
  // lossless.
  BOOL* usedDefaultPtr = plain ? nullptr : &usedDefault;
  const int n = WideCharToMultiByte(codePage, flags, wide, size, nullptr, 0, nullptr, usedDefaultPtr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, wide, size, out.data(), n, nullptr, usedDefaultPtr);
  if (lossless != nullptr) *lossless = usedDefault == FALSE;
  return out;
}

}  // namespace tolmera::platform
