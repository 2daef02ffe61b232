// Byte streams: the one interface through which the container, the engine and
// the tools read and write data. Positions and sizes are 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolmera::platform {

enum class SeekOrigin { Begin, Current, End };

class Stream {
 public:
  virtual ~Stream() = default;

  // Reads up to `count` bytes; returns how many were read (fewer only at the end).
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes up to `count` bytes; returns how many were written (fewer when the
  // medium is full).
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // Moves the position; returns the new position. Throws EOSError on failure.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  // Cuts or extends the stream to `size` bytes.
  virtual void SetSize(int64_t size) = 0;
  virtual int64_t Size();

  int64_t Position() { return Seek(0, SeekOrigin::Current); }

  // Reads exactly `count` bytes or throws EReadError.
  void ReadBuffer(void* buffer, size_t count);
  // Writes exactly `count` bytes or throws EWriteError.
  void WriteBuffer(const void* buffer, size_t count);
  // Copies `count` bytes from `source`'s position to this stream's position
  // in pieces of at most 1 MiB. Throws EReadError when `source` ends first.
  void CopyFrom(Stream& source, int64_t count);
};

// A growable stream in memory.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  void SetSize(int64_t size) override;
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

}  // namespace tolmera::platform
