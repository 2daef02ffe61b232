/*
 * Turns a Win32 error code into the system's message text with trailing line breaks and spaces
 * removed, and can also record that text as the last file error.
 */
#include "platform/win32/wide.h"

#include "platform/errors.h"

namespace tolmera::platform::win32 {

std::u16string SystemErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // FormatMessageW allocates the buffer itself, which is why the buffer is freed with LocalFree.
  // When no text comes back, the result is empty.
  std::u16string result = text != nullptr ? FromWide(text, n) : std::u16string();
  if (text != nullptr) LocalFree(text);
  // Trailing CR, LF and spaces are stripped, so "Access is denied.\r\n" becomes "Access is
  // denied.".
  while (!result.empty() && (result.back() == u'\r' || result.back() == u'\n' || result.back() == u' ')) {
    result.pop_back();
  }
  return result;
}

std::u16string NoteSystemError(DWORD error) {
  std::u16string text = SystemErrorText(error);
  NoteFileError(text);
  return text;
}

}  // namespace tolmera::platform::win32
