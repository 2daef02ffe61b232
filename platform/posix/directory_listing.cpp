/*
 * Lists a folder on POSIX as DirectoryEntry records with Windows-style attributes. Each name from
 * readdir, except "." and "..", is checked with stat, which follows links. A folder gets
 * Directory, and a regular file gets Archive or ReadOnly by the owner's write bit. Anything else,
 * or a name stat cannot read, is marked isOther. Names starting with a dot also get Hidden.
 * Failure to open or read the folder throws EOSError.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/errors.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace tolmera::platform {

namespace {

LocalDateTime LocalTimeOf(time_t moment) {
  std::tm local{};
  // A moment localtime_r cannot convert gives a default LocalDateTime.
  if (::localtime_r(&moment, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::u16string Reason(int error) { return Utf8ToUtf16(std::strerror(error)); }

}  // namespace

std::vector<DirectoryEntry> ListDirectory(const std::u16string& path) {
  const std::string native = NativePath(path);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), ::closedir);
  if (!dir) throw EOSError(u"cannot read the folder " + DisplayPath(path) + u": " + Reason(errno));
  std::vector<DirectoryEntry> entries;
  // readdir returns null both at the end and on an error; clearing errno before each call is what
  // lets the check after the loop tell the two apart.
  errno = 0;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry entry;
    entry.name = Utf8ToUtf16(name);
    struct stat st {};
    // stat follows links, so a link to a folder lists as a folder and a dangling link as isOther.
    if (::stat((native + "/" + name).c_str(), &st) != 0) {
      entry.isOther = true;
    } else if (S_ISDIR(st.st_mode)) {
      entry.attributes = FileAttribute::Directory;
    } else if (S_ISREG(st.st_mode)) {
      // POSIX has no archive bit: a file the owner may write reports Archive, one without owner
      // write permission ReadOnly.
      entry.attributes = (st.st_mode & S_IWUSR) != 0 ? FileAttribute::Archive : FileAttribute::ReadOnly;
      entry.size = static_cast<uint64_t>(st.st_size);
    } else {
      entry.isOther = true;
    }
    if (name[0] == '.') entry.attributes |= FileAttribute::Hidden;
    // A folder the owner cannot write also gets ReadOnly.
    if ((entry.attributes & FileAttribute::Directory) != 0 && (st.st_mode & S_IWUSR) == 0) {
      entry.attributes |= FileAttribute::ReadOnly;
    }
    entry.lastWrite = LocalTimeOf(st.st_mtime);
    entries.push_back(std::move(entry));
    errno = 0;
  }
  if (errno != 0) throw EOSError(u"cannot read the folder " + DisplayPath(path) + u": " + Reason(errno));
  return entries;
}

}  // namespace tolmera::platform
