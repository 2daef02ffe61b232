// A stream over a file, opened with the 16-bit file modes the engine and the
// container code speak: an access part and a share part, or Create.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/errors.h"
#include "platform/file_metadata.h"
#include "platform/stream.h"

namespace tolmera::platform {

namespace FileMode {
constexpr uint16_t Create = 0xFFFF;  // create or replace; read and write, exclusive
// Create a file whose name is free; read and write, exclusive. Whatever holds
// the name already, a link included (also a dangling one), makes it fail
// with EFCreateError::NameTaken: no link is followed.
constexpr uint16_t CreateNew = 0xFFFE;
// As CreateNew, but other handles may open the file to read and write, and
// the handle holds it for its life: RemoveUnheldFile leaves it in place.
constexpr uint16_t CreateNewHeld = 0xFFFD;
constexpr uint16_t OpenRead = 0x0000;
constexpr uint16_t OpenWrite = 0x0001;
constexpr uint16_t OpenReadWrite = 0x0002;
constexpr uint16_t ShareCompat = 0x0000;
constexpr uint16_t ShareExclusive = 0x0010;
constexpr uint16_t ShareDenyWrite = 0x0020;
constexpr uint16_t ShareDenyRead = 0x0030;
constexpr uint16_t ShareDenyNone = 0x0040;
}  // namespace FileMode

class FileStream : public Stream {
 public:
  // Opens `path` (a Windows path; on POSIX backslashes are folder separators)
  // with `mode`. Throws EFCreateError for the Create modes, EFOpenError
  // otherwise.
  // On POSIX the share part is not enforced.
  FileStream(const std::u16string& path, uint16_t mode);
  ~FileStream() override;

  // Opens `path` with FileMode::CreateNew (or CreateNewHeld): nullptr when
  // something holds the name already. Throws EFCreateError for any other failure.
  static std::unique_ptr<FileStream> CreateNew(const std::u16string& path, uint16_t mode = FileMode::CreateNew) {
    try {
      return std::make_unique<FileStream>(path, mode);
    } catch (const EFCreateError& error) {
      if (!error.NameTaken) throw;
      return nullptr;
    }
  }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  void SetSize(int64_t size) override;
  int64_t Size() override;

  // Writes the system's buffers for this file to the disk.
  void Flush();
  // Sets the file's last-write time from a local time; creation and access
  // times stay. The moment must be a valid one. Call it after the last write.
  // False when the system refused.
  bool SetLastWriteTime(const LocalDateTime& time);
  const std::u16string& FileName() const { return path_; }

 private:
  struct Handle;
  std::u16string path_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace tolmera::platform
