// Win32 helpers shared by the platform's Windows implementation: UTF-16 text
// as the wide API expects it, and the text of a system error code.
#pragma once

#include <windows.h>

#include <string>

namespace tolmera::platform::win32 {

inline const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline std::u16string FromWide(const wchar_t* text, size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

// `path` as the wide file API should get it. A path longer than a folder
// may be (247 characters; files allow 259) takes the "\\?\" form, made
// absolute and normalised first because that form is taken literally ("\\?\UNC\"
// for a network path); shorter paths and paths already in that form stay.
// Works on systems without the long-path opt-in too.
std::wstring ApiPath(const std::u16string& path);

// The system's own text for `error` (GetLastError), without the final line break.
std::u16string SystemErrorText(DWORD error);
// The same, also kept as the thread's last file error (LastFileErrorText).
std::u16string NoteSystemError(DWORD error);

}  // namespace tolmera::platform::win32
