/*
 * Lists a folder through FindFirstFileW and FindNextFileW, skipping the dot entries and keeping
 * for each entry its name, the attribute bits a ZIP entry keeps, its 64-bit size and its
 * last-write time as local wall-clock parts.
 */
#include "platform/directory_listing.h"

#include <windows.h>

#include "platform/errors.h"
#include "platform/filesystem.h"
#include "platform/win32/wide.h"

namespace tolmera::platform {

namespace {

LocalDateTime LocalTimeOf(const FILETIME& moment) {
  FILETIME local;
  SYSTEMTIME parts;
  // A time the system cannot convert yields a default LocalDateTime instead of an error.
  if (!FileTimeToLocalFileTime(&moment, &local) || !FileTimeToSystemTime(&local, &parts)) return {};
  return {parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond};
}

// The attribute bits a ZIP entry keeps.
constexpr DWORD kKeptAttributes = FileAttribute::ReadOnly | FileAttribute::Hidden | FileAttribute::System |
                                  FileAttribute::Directory | FileAttribute::Archive;

}  // namespace

std::vector<DirectoryEntry> ListDirectory(const std::u16string& path) {
  std::u16string pattern = path;
  if (!pattern.empty() && pattern.back() != u'\\') pattern += u'\\';
  pattern += u'*';
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(win32::ApiPath(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A search that matches nothing gives an empty list; every other failure throws.
    if (error == ERROR_FILE_NOT_FOUND) return {};
    throw EOSError(u"cannot read the folder " + path + u": " + win32::SystemErrorText(error));
  }
  std::vector<DirectoryEntry> entries;
  do {
    const std::u16string name = win32::FromWide(found.cFileName, wcslen(found.cFileName));
    // continue in a do-while jumps to the FindNextFileW test, so the dot entries are skipped
    // without ending the loop.
    if (name == u"." || name == u"..") continue;
    DirectoryEntry entry;
    entry.name = name;
    entry.attributes = found.dwFileAttributes & kKeptAttributes;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) entry.isOther = true;
    // High part 1 and low part 5 give 4294967301.
    entry.size = (uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
    entry.lastWrite = LocalTimeOf(found.ftLastWriteTime);
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  // Read before FindClose, which could replace the last error.
  const DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    throw EOSError(u"cannot read the folder " + path + u": " + win32::SystemErrorText(error));
  }
  return entries;
}

}  // namespace tolmera::platform
