#include "platform/filesystem.h"

#include <windows.h>

#include <vector>

#include "platform/errors.h"
#include "platform/text.h"
#include "platform/win32/wide.h"

namespace tolmera::platform {

std::string NativePath(const std::u16string& path) { return Utf16ToUtf8(path); }

std::u16string DisplayPath(const std::u16string& path) { return path; }

std::u16string FromNativePath(const std::string& path) { return Utf8ToUtf16(path); }

std::u16string OwnExecutablePath() {
  // The path may be longer than MAX_PATH: grow until it fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) throw EOSError(u"Cannot find the path of the running program");
    if (n < buffer.size()) return win32::FromWide(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string TempFolder() {
  wchar_t buffer[1024];
  const DWORD n = GetTempPathW(1024, buffer);
  if (n == 0 || n >= 1024) throw EOSError(u"Cannot find the temporary folder");
  return win32::FromWide(buffer, n);
}

bool FileExists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(win32::Wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(win32::Wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const std::u16string& path) { return DeleteFileW(win32::Wide(path)) != 0; }

bool RenameFile(const std::u16string& from, const std::u16string& to) {
  return MoveFileExW(win32::Wide(from), win32::Wide(to), MOVEFILE_REPLACE_EXISTING) != 0;
}

void SleepMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace tolmera::platform
