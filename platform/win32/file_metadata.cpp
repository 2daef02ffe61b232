/*
 * Folder, attribute, last-write-time and current-folder calls over UTF-16 paths: most report
 * failure by returning false, and some first ask InjectedFault, which can fail a call before the
 * system sees it.
 */
#include "platform/file_metadata.h"

#include <windows.h>

#include <vector>

#include "platform/errors.h"
#include "platform/file_faults.h"
#include "platform/win32/wide.h"

namespace tolmera::platform {

bool MakeDirectory(const std::u16string& path) {
  if (InjectedFault(FileCall::kMakeFolder) == FileFault::kNone &&
      CreateDirectoryW(win32::ApiPath(path).c_str(), nullptr) != 0) {
    return true;
  }
  // The failure's system error is recorded through NoteSystemError before false is returned.
  win32::NoteSystemError(GetLastError());
  return false;
}

bool RemoveEmptyDirectory(const std::u16string& path) {
  // RemoveDirectoryW fails on a folder that still holds entries.
  return RemoveDirectoryW(win32::ApiPath(path).c_str()) != 0;
}

bool GetFileAttributesOf(const std::u16string& path, uint32_t& attributes) {
  const DWORD found = GetFileAttributesW(win32::ApiPath(path).c_str());
  if (found == INVALID_FILE_ATTRIBUTES) return false;
  attributes = found;
  return true;
}

bool SetFileAttributesOf(const std::u16string& path, uint32_t attributes) {
  return InjectedFault(FileCall::kSetAttributes) == FileFault::kNone &&
         SetFileAttributesW(win32::ApiPath(path).c_str(), attributes) != 0;
}

bool GetLastWriteTime(const std::u16string& path, LocalDateTime& time) {
  WIN32_FIND_DATAW found;
  // Searching for the path reads its last-write time without opening the file.
  const HANDLE search = FindFirstFileW(win32::ApiPath(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  FILETIME local;
  SYSTEMTIME parts;
  if (!FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &parts)) {
    return false;
  }
  time = {parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond};
  return true;
}

std::u16string CurrentDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) throw EOSError(u"Cannot read the current folder");
    // A fitting buffer gives the length without the terminator, a short one the size needed with
    // it, so n below the buffer size means success.
    if (n < buffer.size()) return win32::FromWide(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

bool ChangeCurrentDirectory(const std::u16string& path) { return SetCurrentDirectoryW(win32::Wide(path)) != 0; }

}  // namespace tolmera::platform
