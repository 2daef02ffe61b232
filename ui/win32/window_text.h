// Window texts as the portable code holds them (UTF-16 std::u16string).
#pragma once

#include <windows.h>

#include <string>

namespace tolmera::ui::win32 {

// The extra unit holds the null GetWindowTextW writes; resizing to its returned count drops that
// null and any slack.
inline std::wstring WindowTextW(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Each wchar_t becomes one char16_t, which keeps UTF-16 unchanged because wchar_t is 16 bits on
// Windows.
inline std::u16string WindowText(HWND window) {
  const std::wstring text = WindowTextW(window);
  return std::u16string(text.begin(), text.end());
}

inline void SetText(HWND window, const std::u16string& text) {
  SetWindowTextW(window, reinterpret_cast<const wchar_t*>(text.c_str()));
}

}  // namespace tolmera::ui::win32
