// File streams on POSIX. Share modes cannot be enforced here and are ignored.
#include "platform/file_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/errors.h"
#include "platform/file_faults.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace tolmera::platform {

struct FileStream::Handle {
  int fd = -1;
};

namespace {
// The system's text for `error`, kept as the thread's last file error.
std::u16string ErrnoText(int error) {
  std::u16string text = Utf8ToUtf16(std::strerror(error));
  NoteFileError(text);
  return text;
}

// -1 with errno set as the system would when the fault seam fails the call.
int OpenFile(FileCall call, const char* path, int flags, mode_t permissions = 0) {
  if (InjectedFault(call) != FileFault::kNone) {
    errno = call == FileCall::kCreate ? EACCES : EIO;
    return -1;
  }
  return ::open(path, flags, permissions);
}

// Seconds since 1970 (UTC) of a local time, by the zone's rules on that day;
// false when the C library cannot place it.
bool ToUnixTime(const LocalDateTime& time, time_t& moment) {
  std::tm local{};
  local.tm_year = time.Year - 1900;
  local.tm_mon = time.Month - 1;
  local.tm_mday = time.Day;
  local.tm_hour = time.Hour;
  local.tm_min = time.Minute;
  local.tm_sec = time.Second;
  local.tm_isdst = -1;  // as the zone's rules have it on that day
  moment = std::mktime(&local);
  return moment != static_cast<time_t>(-1);
}
}  // namespace

FileStream::FileStream(const std::u16string& path, uint16_t mode)
    : path_(path), handle_(std::make_unique<Handle>()) {
  const std::string native = NativePath(path);
  if (mode == FileMode::Create || mode == FileMode::CreateNew || mode == FileMode::CreateNewHeld) {
    const int how = mode == FileMode::Create ? O_TRUNC : O_EXCL | O_NOFOLLOW;
    handle_->fd = OpenFile(FileCall::kCreate, native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | how, 0666);
    if (handle_->fd < 0) {
      const int error = errno;
      throw EFCreateError(DisplayPath(path), ErrnoText(error), error == EEXIST || error == ELOOP);
    }
    // The hold is a shared advisory lock, which RemoveUnheldFile cannot
    // take. (Unlike Windows, it is taken a moment after the name appears.)
    if (mode == FileMode::CreateNewHeld) ::flock(handle_->fd, LOCK_SH);
    return;
  }
  int flags = O_RDONLY;
  switch (mode & 0x0F) {
    case FileMode::OpenWrite: flags = O_WRONLY; break;
    case FileMode::OpenReadWrite: flags = O_RDWR; break;
    default: break;
  }
  handle_->fd = OpenFile(FileCall::kOpen, native.c_str(), flags | O_CLOEXEC);
  if (handle_->fd < 0) throw EFOpenError(DisplayPath(path), ErrnoText(errno));
  struct stat st {};
  if (::fstat(handle_->fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(handle_->fd);
    handle_->fd = -1;
    throw EFOpenError(DisplayPath(path), ErrnoText(EISDIR));
  }
}

FileStream::~FileStream() {
  if (handle_ && handle_->fd >= 0) ::close(handle_->fd);
}

size_t FileStream::Read(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  const size_t allowed = BytesAllowed(FileCall::kRead, count);
  if (allowed < count) ErrnoText(EIO);
  count = allowed;
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(handle_->fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t FileStream::Write(const void* buffer, size_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  const size_t limit = BytesAllowed(FileCall::kWrite, count);
  size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::write(handle_->fd, in + done, limit - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ErrnoText(errno);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (limit < count) ErrnoText(ENOSPC);
  return done;
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(handle_->fd, static_cast<off_t>(offset), whence);
  if (at < 0) throw EOSError(u"Cannot seek in \"" + path_ + u"\": " + ErrnoText(errno));
  return static_cast<int64_t>(at);
}

int64_t FileStream::Size() {
  struct stat st {};
  if (::fstat(handle_->fd, &st) != 0) throw EOSError(u"Cannot read the size of \"" + path_ + u"\"");
  return static_cast<int64_t>(st.st_size);
}

void FileStream::SetSize(int64_t size) {
  if (::ftruncate(handle_->fd, static_cast<off_t>(size)) != 0) {
    throw EOSError(u"Cannot set the size of \"" + path_ + u"\": " + ErrnoText(errno));
  }
  if (Position() > size) Seek(size, SeekOrigin::Begin);
}

void FileStream::Flush() { ::fsync(handle_->fd); }

bool FileStream::SetLastWriteTime(const LocalDateTime& time) {
  time_t moment;
  if (!ToUnixTime(time, moment)) return false;
  if (InjectedFault(FileCall::kSetTime) != FileFault::kNone) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, {moment, 0}};
  return ::futimens(handle_->fd, times) == 0;
}

}  // namespace tolmera::platform
