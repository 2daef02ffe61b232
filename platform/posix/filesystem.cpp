#include "platform/filesystem.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/text.h"

namespace tolmera::platform {

std::string NativePath(const std::u16string& path) {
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
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) throw EOSError(u"Cannot find the path of the running program");
  return FromNativePath(std::string(buffer, static_cast<size_t>(n)));
}

std::u16string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return FromNativePath(folder);
}

bool FileExists(const std::u16string& path) {
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::u16string& path) {
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::u16string& path) { return ::unlink(NativePath(path).c_str()) == 0; }

bool RenameFile(const std::u16string& from, const std::u16string& to) {
  return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

void SleepMilliseconds(unsigned milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace tolmera::platform
