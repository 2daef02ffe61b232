#include "platform/console.h"

#include <windows.h>

#include "platform/text.h"
#include "platform/win32/wide.h"

namespace tolmera::platform {

namespace {
void WriteTo(DWORD which, const std::u16string& text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    WriteConsoleW(handle, win32::Wide(text), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    const std::string bytes = Utf16ToUtf8(text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}
}  // namespace

void WriteStdout(const std::u16string& text) { WriteTo(STD_OUTPUT_HANDLE, text); }
void WriteStderr(const std::u16string& text) { WriteTo(STD_ERROR_HANDLE, text); }
bool IsInteractive() { return IsConsole(STD_INPUT_HANDLE) && IsConsole(STD_ERROR_HANDLE); }

}  // namespace tolmera::platform
