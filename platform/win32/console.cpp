/*
 * Puts standard output, error and input behind UTF-16 text: each handle is tested for a console,
 * which is written and read as UTF-16 directly, while a redirected handle carries UTF-8 bytes.
 * ReadStdinLine picks the reader on each call and drops the carriage return of a CRLF ending.
 */
#include "platform/console.h"

#include <windows.h>

#include "platform/text.h"
#include "platform/win32/wide.h"

namespace tolmera::platform {

namespace {
void WriteTo(DWORD which, std::u16string_view text) {
  HANDLE handle = GetStdHandle(which);
  // A missing standard handle drops the text silently.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.data()), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    const std::string bytes = Utf16ToUtf8(text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// A line from the console, typed as UTF-16.
bool ReadConsoleLine(HANDLE input, std::u16string& line, bool echo) {
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  // Echo is off only for this read and the saved mode is restored after it; the newline goes to
  // stderr because the user's Enter was not echoed.
  if (!echo) SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  bool any = false;
  for (;;) {
    wchar_t c = 0;
    DWORD read = 0;
    if (!ReadConsoleW(input, &c, 1, &read, nullptr) || read == 0) break;
    any = true;
    if (c == L'\n') break;
    line.push_back(static_cast<char16_t>(c));
  }
  if (!echo) {
    SetConsoleMode(input, mode);
    WriteTo(STD_ERROR_HANDLE, u"\n");
  }
  // False only when nothing at all was read; an empty line ended by Enter still returns true.
  return any;
}

// A line from a pipe or file, as UTF-8 bytes.
bool ReadByteLine(HANDLE input, std::u16string& line) {
  std::string bytes;
  bool any = false;
  for (;;) {
    char c = 0;
    DWORD read = 0;
    if (!ReadFile(input, &c, 1, &read, nullptr) || read == 0) break;
    any = true;
    if (c == '\n') break;
    bytes.push_back(c);
  }
  // Decoding the whole line at once keeps multi-byte UTF-8 sequences together.
  line = Utf8ToUtf16(bytes);
  return any;
}
}  // namespace

void WriteStdout(std::u16string_view text) { WriteTo(STD_OUTPUT_HANDLE, text); }
void WriteStderr(std::u16string_view text) { WriteTo(STD_ERROR_HANDLE, text); }
// Interactive needs both standard input and standard error to be consoles.
bool IsInteractive() { return IsConsole(STD_INPUT_HANDLE) && IsConsole(STD_ERROR_HANDLE); }

bool ReadStdinLine(std::u16string& line, bool echo) {
  line.clear();
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  const bool any = GetConsoleMode(input, &mode) ? ReadConsoleLine(input, line, echo) : ReadByteLine(input, line);
  if (!line.empty() && line.back() == u'\r') line.pop_back();
  return any;
}

}  // namespace tolmera::platform
