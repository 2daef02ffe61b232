// File streams on Windows: the wide file API with real share modes.
#include "platform/file_stream.h"

#include <windows.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/file_faults.h"
#include "platform/win32/sharing_retry.h"
#include "platform/win32/wide.h"

namespace tolmera::platform {

struct FileStream::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
};

namespace {
// The UTC file time of a local time, as the system converts it; false when
// the time is not a valid one.
bool ToUniversalFileTime(const LocalDateTime& time, FILETIME& universal) {
  SYSTEMTIME parts{};
  parts.wYear = static_cast<WORD>(time.Year);
  parts.wMonth = static_cast<WORD>(time.Month);
  parts.wDay = static_cast<WORD>(time.Day);
  parts.wHour = static_cast<WORD>(time.Hour);
  parts.wMinute = static_cast<WORD>(time.Minute);
  parts.wSecond = static_cast<WORD>(time.Second);
  FILETIME local;
  return SystemTimeToFileTime(&parts, &local) && LocalFileTimeToFileTime(&local, &universal);
}

// CreateFileW, unless the fault seam fails the call (access denied).
HANDLE OpenFile(FileCall call, const std::u16string& path, DWORD access, DWORD share, DWORD disposition) {
  if (InjectedFault(call) != FileFault::kNone) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(win32::ApiPath(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

DWORD ShareFlags(uint16_t mode) {
  switch (mode & 0xF0) {
    case FileMode::ShareExclusive: return 0;
    case FileMode::ShareDenyWrite: return FILE_SHARE_READ;
    case FileMode::ShareDenyRead: return FILE_SHARE_WRITE;
    case FileMode::ShareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;  // compatibility mode behaves as exclusive on Win32
  }
}

DWORD AccessFlags(uint16_t mode) {
  switch (mode & 0x0F) {
    case FileMode::OpenWrite: return GENERIC_WRITE;
    case FileMode::OpenReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}
}  // namespace

FileStream::FileStream(const std::u16string& path, uint16_t mode)
    : path_(path), handle_(std::make_unique<Handle>()) {
  if (mode == FileMode::Create || mode == FileMode::CreateNew || mode == FileMode::CreateNewHeld) {
    // CREATE_NEW fails on any name that exists, a link or junction included.
    // A file being replaced may be held for a moment by a scanner. A held
    // file shares reading and writing but never deletion.
    const DWORD share = mode == FileMode::CreateNewHeld ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    win32::RetryWhileShared([&] {
      handle_->file = OpenFile(FileCall::kCreate, path, GENERIC_READ | GENERIC_WRITE, share,
                               mode == FileMode::Create ? CREATE_ALWAYS : CREATE_NEW);
      return handle_->file != INVALID_HANDLE_VALUE;
    });
    if (handle_->file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      throw EFCreateError(path, win32::NoteSystemError(error),
                          error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
    }
    return;
  }
  handle_->file = OpenFile(FileCall::kOpen, path, AccessFlags(mode), ShareFlags(mode), OPEN_EXISTING);
  if (handle_->file == INVALID_HANDLE_VALUE) throw EFOpenError(path, win32::NoteSystemError(GetLastError()));
}

FileStream::~FileStream() {
  if (handle_ && handle_->file != INVALID_HANDLE_VALUE) CloseHandle(handle_->file);
}

size_t FileStream::Read(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  count = BytesAllowed(FileCall::kRead, count);
  size_t done = 0;
  while (done < count) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_->file, out + done, piece, &got, nullptr) || got == 0) break;
    done += got;
  }
  return done;
}

size_t FileStream::Write(const void* buffer, size_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  const size_t limit = BytesAllowed(FileCall::kWrite, count);
  if (limit < count) win32::NoteSystemError(ERROR_DISK_FULL);
  size_t done = 0;
  while (done < limit) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(limit - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(handle_->file, in + done, piece, &put, nullptr) || put == 0) {
      win32::NoteSystemError(GetLastError());
      break;
    }
    done += put;
  }
  return done;
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
  const DWORD method = origin == SeekOrigin::Begin ? FILE_BEGIN : origin == SeekOrigin::Current ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER at;
  if (!SetFilePointerEx(handle_->file, distance, &at, method)) {
    throw EOSError(u"Cannot seek in \"" + path_ + u"\": " + win32::SystemErrorText(GetLastError()));
  }
  return at.QuadPart;
}

int64_t FileStream::Size() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_->file, &size)) {
    throw EOSError(u"Cannot read the size of \"" + path_ + u"\": " + win32::SystemErrorText(GetLastError()));
  }
  return size.QuadPart;
}

void FileStream::SetSize(int64_t size) {
  const int64_t here = Position();
  Seek(size, SeekOrigin::Begin);
  if (!SetEndOfFile(handle_->file)) {
    throw EOSError(u"Cannot set the size of \"" + path_ + u"\": " + win32::SystemErrorText(GetLastError()));
  }
  Seek(std::min(here, size), SeekOrigin::Begin);
}

void FileStream::Flush() { FlushFileBuffers(handle_->file); }

bool FileStream::SetLastWriteTime(const LocalDateTime& time) {
  FILETIME universal;
  // A time set through the handle is the one the file keeps when it closes.
  return ToUniversalFileTime(time, universal) && InjectedFault(FileCall::kSetTime) == FileFault::kNone &&
         SetFileTime(handle_->file, nullptr, nullptr, &universal) != 0;
}

}  // namespace tolmera::platform
