/*
 * Path mapping and file-system queries on POSIX. Windows-style UTF-16 paths with backslashes go
 * through NativePath to become UTF-8 with "/" for the system calls; FromNativePath turns results
 * back. Calls that change files, such as removing, renaming and making folders, run through
 * FileCallSucceeded, which lets the fault seam fail them and keeps the system's reason. The tests
 * and lookups report false, empty or -1 instead. Case-insensitive lookups compare names with a
 * simple folding of ASCII, Latin-1 and Cyrillic letters.
 */
#include "platform/filesystem.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <fstream>
#include <functional>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/posix/file_call.h"
#include "platform/text.h"

namespace tolmera::platform {

std::string NativePath(const std::u16string& path) {
  // Every backslash becomes "/", so a native name that holds a literal backslash cannot be
  // reached: "a\b" is "a/b".
  std::string native = Utf16ToUtf8(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

std::u16string DisplayPath(const std::u16string& path) { return Utf8ToUtf16(NativePath(path)); }

std::u16string FromNativePath(const std::string& path) {
  std::u16string wide = Utf8ToUtf16(path);
  for (char16_t& c : wide) {
    if (c == u'/') c = u'\\';
  }
  return wide;
}

std::u16string OwnExecutablePath() {
  char buffer[PATH_MAX];
  // readlink writes no terminator; the string is built from its length n.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) throw EOSError(u"Cannot find the path of the running program");
  return FromNativePath(std::string(buffer, static_cast<size_t>(n)));
}

std::u16string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; the final separator lets names be appended:
  // "/var/tmp" gives "\var\tmp\".
  std::string folder = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return FromNativePath(folder);
}

bool FileExists(const std::u16string& path) {
  struct stat st {};
  // stat follows links, so a link to a file counts as a file and a dangling link as nothing.
  return ::stat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::u16string& path) {
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace posix {

bool FileCallSucceeded(FileCall call, const std::function<bool()>& done) {
  // An injected fault skips the real call and records EIO's text as the reason.
  if (InjectedFault(call) != FileFault::kNone) {
    NoteFileError(Utf8ToUtf16(std::strerror(EIO)));
    return false;
  }
  if (done()) return true;
  // errno is read right after `done`, so the text is that of the call that failed.
  NoteFileError(Utf8ToUtf16(std::strerror(errno)));
  return false;
}

}  // namespace posix

using posix::FileCallSucceeded;

bool RemoveFile(const std::u16string& path) {
  return FileCallSucceeded(FileCall::kRemove, [&] { return ::unlink(NativePath(path).c_str()) == 0; });
}

// A holder keeps an advisory lock on its file (see FileStream): a file
// whose lock this call can take has no living holder.
bool RemoveUnheldFile(const std::u16string& path) {
  const std::string native = NativePath(path);
  // O_NOFOLLOW makes open fail on a link, so a link at the name is never removed here.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // The exclusive lock is tried without waiting: while a CreateNewHeld stream holds its shared
  // lock, flock fails and the file stays. close releases the lock.
  const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(native.c_str()) == 0;
  ::close(fd);
  return removed;
}

bool RenameFile(const std::u16string& from, const std::u16string& to) {
  return FileCallSucceeded(FileCall::kRename,
                   [&] { return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0; });
}

bool NameHeldByFileOrLink(const std::u16string& path) {
  struct stat st {};
  // lstat does not follow links, so any link, dangling or to a folder, is not S_ISDIR and counts.
  return ::lstat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool LiesWithin(const std::u16string& path, const std::u16string& folder) {
  char* resolvedPath = ::realpath(NativePath(path).c_str(), nullptr);
  char* resolvedFolder = ::realpath(NativePath(folder).c_str(), nullptr);
  bool within = false;
  if (resolvedPath != nullptr && resolvedFolder != nullptr) {
    const std::string inner = resolvedPath;
    std::string outer = resolvedFolder;
    if (outer.back() != '/') outer += '/';
    // The added "/" keeps "/a/bc" out of "/a/b", since "/a/b/" is not its prefix; the first test
    // lets the folder lie within itself.
    within = inner + '/' == outer || inner.compare(0, outer.size(), outer) == 0;
  }
  std::free(resolvedPath);
  std::free(resolvedFolder);
  return within;
}

namespace {

// The folder part of a native path ("." for a bare name) and its file-name part.
std::string FolderOf(const std::string& native) {
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/x" gives "/" and "x" gives "."; each of those is its own folder, which ends the climbs
  // below.
  return slash == 0 ? "/" : native.substr(0, slash);
}

// Case folding good enough for file names: ASCII, Latin-1 and Cyrillic letters.
char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  // Latin-1 à..þ map to À..Þ; 0xF7 (÷) is left alone, and so is 0xFF.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  // Cyrillic а..я map to А..Я, and ѐ..џ (0x450–0x45F) to Ѐ..Џ (0x400–0x40F).
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// The nearest existing file or folder at or above `native`; false when none.
bool StatNearest(std::string native, struct stat& st) {
  // The climb stops at the first path stat accepts, at a path that is its own folder, or after 256
  // steps.
  for (int depth = 0; depth < 256; ++depth) {
    if (::stat(native.c_str(), &st) == 0) return true;
    const std::string folder = FolderOf(native);
    if (folder == native) return false;
    native = folder;
  }
  return false;
}

}  // namespace

std::u16string FindFileIgnoringCase(const std::u16string& path) {
  if (FileExists(path)) return path;
  const std::string native = NativePath(path);
  const size_t slash = native.rfind('/');
  const std::string folder = FolderOf(native);
  const std::u16string wanted = Utf8ToUtf16(slash == std::string::npos ? native : native.substr(slash + 1));
  // Results join the caller's folder text, in Windows form, with the name as found on disk; only
  // the file-name part is matched without case.
  const std::u16string windowsFolder = slash == std::string::npos ? u"" : path.substr(0, path.find_last_of(u"\\/") + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return {};
  std::u16string found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::u16string name = Utf8ToUtf16(entry->d_name);
    // The first match in readdir order that is a file wins.
    if (EqualIgnoringCase(name, wanted) && FileExists(windowsFolder + name)) {
      found = windowsFolder + name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::vector<std::u16string> FileNamesStartingWith(const std::u16string& folder, const std::u16string& prefix) {
  std::vector<std::u16string> names;
  std::u16string windowsFolder = folder;
  // The separator lets each entry be tested as windowsFolder + name.
  if (!windowsFolder.empty() && windowsFolder.back() != u'\\') windowsFolder += u'\\';
  DIR* dir = ::opendir(NativePath(folder).c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::u16string name = Utf8ToUtf16(entry->d_name);
    // Only the first prefix.size() characters are compared, with case folded; FileExists leaves
    // folders out.
    if (name.size() >= prefix.size() && EqualIgnoringCase(name.substr(0, prefix.size()), prefix) &&
        FileExists(windowsFolder + name)) {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  return names;
}

bool IsRemovableDrive(const std::u16string& path) {
  struct stat st {};
  // The path need not exist, so the nearest existing ancestor supplies the device number.
  if (!StatNearest(NativePath(path), st)) return false;
  // The block device of the file system, then its parent (a partition has no
  // "removable" flag of its own; the disk it belongs to has).
  const std::string link =
      "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  char* real = ::realpath(link.c_str(), nullptr);
  if (real == nullptr) return false;
  std::string device = real;
  std::free(real);
  // Two levels: the device's own folder, then its parent, the disk of a partition; the first
  // readable flag decides, and '1' means removable.
  for (int level = 0; level < 2 && !device.empty(); ++level) {
    std::ifstream flag(device + "/removable");
    char value = 0;
    if (flag.get(value)) return value == '1';
    device = FolderOf(device);
  }
  return false;
}

int64_t FreeDiskSpace(const std::u16string& path) {
  struct statvfs vfs {};
  // A missing path is climbed folder by folder to the first one statvfs accepts; reaching the top
  // without one gives -1.
  for (std::string native = NativePath(path);; native = FolderOf(native)) {
    if (::statvfs(native.c_str(), &vfs) == 0) break;
    if (FolderOf(native) == native) return -1;
  }
  // f_bavail counts blocks free to unprivileged callers, in f_frsize units: 1000 blocks of 4096
  // bytes give 4096000.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

void SleepMilliseconds(unsigned milliseconds) {
  // 2500 ms gives 2 s and 500000000 ns.
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // When a signal interrupts nanosleep, it stores the time left in ts, so the loop sleeps only the
  // remainder.
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace tolmera::platform
