/*
 * Gives Stream its shared helpers, all built on the virtual calls, and implements MemoryStream
 * over a byte vector whose position may pass the end. ReadBuffer and WriteBuffer loop until the
 * full count has moved and treat a zero return as failure; CopyFrom chains the two in pieces.
 */
#include "platform/stream.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace tolmera::platform {

// Seeking to the end yields the size; the old position is restored afterwards so callers see no
// move.
int64_t Stream::Size() {
  const int64_t here = Position();
  const int64_t end = Seek(0, SeekOrigin::End);
  Seek(here, SeekOrigin::Begin);
  return end;
}

void Stream::ReadBuffer(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const size_t got = Read(out, count);
    if (got == 0) throw EReadError();
    out += got;
    count -= got;
  }
}

void Stream::WriteBuffer(const void* buffer, size_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    const size_t put = Write(in, count);
    if (put == 0) throw EWriteError();
    in += put;
    count -= put;
  }
}

void Stream::CopyFrom(Stream& source, int64_t count) {
  constexpr size_t kPiece = 1 << 20;
  // The buffer is sized once: a 3000-byte copy takes 3000 bytes, a larger one 1 MiB reused for
  // every piece.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, kPiece)));
  while (count > 0) {
    const size_t piece = static_cast<size_t>(std::min<int64_t>(count, kPiece));
    source.ReadBuffer(buffer.data(), piece);
    WriteBuffer(buffer.data(), piece);
    count -= static_cast<int64_t>(piece);
  }
}

size_t MemoryStream::Read(void* buffer, size_t count) {
  const int64_t size = Size();
  if (count == 0 || position_ >= size) return 0;  // an empty read may pass no buffer at all
  const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), size - position_));
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += static_cast<int64_t>(n);
  return n;
}

size_t MemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  const size_t end = static_cast<size_t>(position_) + count;
  // Writing past the end zero-fills the gap: a 4-byte stream at position 10 taking 2 bytes grows
  // to 12, with bytes 4 to 9 zero.
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ = static_cast<int64_t>(end);
  return count;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = 0;
  if (origin == SeekOrigin::Current) base = position_;
  if (origin == SeekOrigin::End) base = Size();
  const int64_t target = base + offset;
  // Positions past the end are allowed; only a negative target throws.
  if (target < 0) throw EOSError(u"Seek before the start of a memory stream");
  position_ = target;
  return position_;
}

void MemoryStream::SetSize(int64_t size) {
  bytes_.resize(static_cast<size_t>(size));
  // A shrink pulls the position back to the new end; growing leaves it where it was.
  position_ = std::min(position_, size);
}

}  // namespace tolmera::platform
