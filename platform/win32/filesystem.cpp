/*
 * Gives the file layer its Windows side: paths stay UTF-16 and reach the wide API through
 * win32::ApiPath or win32::Wide, with UTF-8 as their native byte form. Queries test attributes or
 * run searches; removals and renames can first be failed by InjectedFault, and RenameFile retries
 * through RetryWhileShared while the target seems held. LiesWithin compares folders after
 * resolving links, and the volume helpers feed the drive-type and free-space queries.
 */
#include "platform/filesystem.h"

#include <windows.h>

#include <vector>

#include "platform/errors.h"
#include "platform/file_faults.h"
#include "platform/text.h"
#include "platform/win32/sharing_retry.h"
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
    // The path fits only when the count returned is below the buffer size; otherwise it was cut
    // and the buffer doubles, 260 to 520 and on.
    if (n < buffer.size()) return win32::FromWide(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string TempFolder() {
  wchar_t buffer[1024];
  const DWORD n = GetTempPathW(1024, buffer);
  // A count of 1024 or more is the size needed, not a path, so it counts as failure too.
  if (n == 0 || n >= 1024) throw EOSError(u"Cannot find the temporary folder");
  return win32::FromWide(buffer, n);
}

bool FileExists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(win32::ApiPath(path).c_str());
  // A path that names nothing and one that names a folder both give false.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(win32::ApiPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const std::u16string& path) {
  return InjectedFault(FileCall::kRemove) == FileFault::kNone && DeleteFileW(win32::ApiPath(path).c_str()) != 0;
}

// Unlike RemoveFile, no injected fault can fail this removal.
bool RemoveUnheldFile(const std::u16string& path) { return DeleteFileW(win32::ApiPath(path).c_str()) != 0; }

std::vector<std::u16string> FileNamesStartingWith(const std::u16string& folder, const std::u16string& prefix) {
  std::u16string pattern = folder;
  if (!pattern.empty() && pattern.back() != u'\\') pattern += u'\\';
  WIN32_FIND_DATAW found;
  // The pattern is folder, backslash, prefix and a star: C:\tmp with ~x searches C:\tmp\~x*.
  const HANDLE search = FindFirstFileW(win32::ApiPath(pattern + prefix + u'*').c_str(), &found);
  std::vector<std::u16string> names;
  // A failed search, whatever its cause, gives an empty list.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Folders matching the prefix are left out.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(win32::FromWide(found.cFileName, wcslen(found.cFileName)));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool RenameFile(const std::u16string& from, const std::u16string& to) {
  if (InjectedFault(FileCall::kRename) != FileFault::kNone) {
    // An injected fault is recorded as access denied, like a refusal from the system.
    win32::NoteSystemError(ERROR_ACCESS_DENIED);
    return false;
  }
  const std::wstring source = win32::ApiPath(from), target = win32::ApiPath(to);
  // A file being replaced may be held for a moment by a scanner. Replacing a
  // held file is refused as "access denied", as is replacing a read-only one
  // or a folder: only a plain file's refusal is taken as held.
  const bool renamed = win32::RetryWhileShared([&] {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool plainFile = attributes != INVALID_FILE_ATTRIBUTES &&
                           (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
    // Only then is the error turned into a sharing violation; every other error passes on
    // unchanged.
    SetLastError(error == ERROR_ACCESS_DENIED && plainFile ? ERROR_SHARING_VIOLATION : error);
    return false;
  });
  // The error recorded is the one from the last attempt.
  if (!renamed) win32::NoteSystemError(GetLastError());
  return renamed;
}

bool NameHeldByFileOrLink(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(win32::ApiPath(path).c_str());
  // True for files and for folders that are reparse points such as links or junctions; plain
  // folders and missing names give false.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
}

namespace {

// The final path of an existing file or folder, every symbolic link,
// junction and mount point resolved, without the "\\?\" prefix and with a
// final backslash; empty when the system cannot tell.
std::u16string ResolvedFolderPath(const std::u16string& path) {
  // Opening with no access and backup semantics lets a folder as well as a file give a handle.
  const HANDLE handle = CreateFileW(win32::ApiPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
  // A short buffer makes the call return the size needed, terminator included, so one retry at
  // that size is enough.
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
  }
  CloseHandle(handle);
  if (n == 0 || n >= buffer.size()) return {};
  std::u16string resolved = win32::FromWide(buffer.data(), n);
  if (resolved.rfind(u"\\\\?\\", 0) == 0) resolved.erase(0, 4);
  if (resolved.empty() || resolved.back() != u'\\') resolved += u'\\';
  // Upper-cased so the comparison in LiesWithin ignores case.
  CharUpperBuffW(reinterpret_cast<wchar_t*>(resolved.data()), static_cast<DWORD>(resolved.size()));
  return resolved;
}

}  // namespace

bool LiesWithin(const std::u16string& path, const std::u16string& folder) {
  const std::u16string inner = ResolvedFolderPath(path);
  const std::u16string outer = ResolvedFolderPath(folder);
  return !inner.empty() && !outer.empty() && inner.compare(0, outer.size(), outer) == 0;
}

std::u16string FindFileIgnoringCase(const std::u16string& path) {
  // The path comes back unchanged when it names a file, empty otherwise.
  return FileExists(path) ? path : std::u16string();
}

namespace {

// The root of the volume that holds `path` ("C:\", "\\server\share\"), or
// empty when the system cannot tell. The path need not exist.
std::u16string VolumeRoot(const std::u16string& path) {
  wchar_t root[MAX_PATH + 1];
  if (GetVolumePathNameW(win32::ApiPath(path).c_str(), root, MAX_PATH + 1)) return win32::FromWide(root, wcslen(root));
  // The fallback takes a drive letter's root: D:\out\a.zip gives D:\.
  if (path.size() >= 2 && path[1] == u':') return path.substr(0, 2) + u"\\";
  return {};
}

// The folder part of `path` with its final backslash, or `path` when it has none.
std::u16string FolderPart(const std::u16string& path) {
  const size_t cut = path.find_last_of(u"\\/:");
  // C:\data\out.zip gives C:\data\; a bare name comes back whole.
  return cut == std::u16string::npos ? path : path.substr(0, cut + 1);
}

}  // namespace

bool IsRemovableDrive(const std::u16string& path) {
  const std::u16string root = VolumeRoot(path);
  return !root.empty() && GetDriveTypeW(win32::Wide(root)) == DRIVE_REMOVABLE;
}

int64_t FreeDiskSpace(const std::u16string& path) {
  ULARGE_INTEGER available{};
  // The file's own folder is asked first; when that fails the volume root is tried, and -1 means
  // neither answered.
  if (GetDiskFreeSpaceExW(win32::ApiPath(FolderPart(path)).c_str(), &available, nullptr, nullptr)) {
    return static_cast<int64_t>(available.QuadPart);
  }
  const std::u16string root = VolumeRoot(path);
  if (!root.empty() && GetDiskFreeSpaceExW(win32::Wide(root), &available, nullptr, nullptr)) {
    return static_cast<int64_t>(available.QuadPart);
  }
  return -1;
}

void SleepMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace tolmera::platform
