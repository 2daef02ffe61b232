/*
 * File and folder metadata on POSIX, in Windows terms: attributes, last-write times, creating and
 * removing folders, and the current folder. Attributes map only onto the owner's write bit:
 * Directory for a folder, otherwise ReadOnly or Archive. MakeDirectory and SetFileAttributesOf go
 * through FileCallSucceeded, so the fault seam can fail them and their failure text is kept. The
 * other calls return a plain false or throw.
 */
#include "platform/file_metadata.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/errors.h"
#include "platform/filesystem.h"
#include "platform/posix/file_call.h"

namespace tolmera::platform {

using posix::FileCallSucceeded;

bool MakeDirectory(const std::u16string& path) {
  // The mode 0777 is narrowed by the process umask, as with any mkdir.
  return FileCallSucceeded(FileCall::kMakeFolder, [&] { return ::mkdir(NativePath(path).c_str(), 0777) == 0; });
}

bool RemoveEmptyDirectory(const std::u16string& path) { return ::rmdir(NativePath(path).c_str()) == 0; }

bool GetFileAttributesOf(const std::u16string& path, uint32_t& attributes) {
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    attributes = FileAttribute::Directory;
  } else {
    // Anything stat does not report as a folder counts as a file.
    attributes = (st.st_mode & S_IWUSR) != 0 ? FileAttribute::Archive : FileAttribute::ReadOnly;
  }
  return true;
}

bool SetFileAttributesOf(const std::u16string& path, uint32_t attributes) {
  const std::string native = NativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) return false;
  // Only the permission bits, with setuid, setgid and sticky, are kept; the file type bits must
  // not reach chmod.
  const mode_t permissions = st.st_mode & 07777;
  // Read-only clears write for owner, group and others: 0664 becomes 0444. Clearing read-only adds
  // only the owner's write bit: 0444 becomes 0644.
  const mode_t wanted =
      (attributes & FileAttribute::ReadOnly) != 0 ? permissions & ~mode_t{0222} : permissions | S_IWUSR;
  return FileCallSucceeded(FileCall::kSetAttributes,
                           [&] { return wanted == permissions || ::chmod(native.c_str(), wanted) == 0; });
}

bool GetLastWriteTime(const std::u16string& path, LocalDateTime& time) {
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) return false;
  std::tm local{};
  // The modification time is given in the current zone's local time; a moment localtime_r cannot
  // convert fails the call.
  if (::localtime_r(&st.st_mtime, &local) == nullptr) return false;
  time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  return true;
}

std::u16string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) throw EOSError(u"Cannot read the current folder");
  return FromNativePath(buffer);
}

bool ChangeCurrentDirectory(const std::u16string& path) { return ::chdir(NativePath(path).c_str()) == 0; }

}  // namespace tolmera::platform
