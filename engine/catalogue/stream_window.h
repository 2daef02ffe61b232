// TZFStreamWindow: buffered, bounds-checked reading of an archive stream for
// the catalogue. It keeps one block of the stream in memory and serves byte
// ranges and signature searches from it, loading another block only when a
// request leaves it, so the catalogue reads the stream in few large reads
// whatever the size of its records.
//
// Every load seeks first, so other readers of the same stream may move it
// between calls. The window never reads past the stream size it was given; a request for
// bytes past it gets an empty span. A stream that ends early (its reads stop
// before that size) is treated as ending there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "platform/stream.h"

namespace tolmera::engine {

class TZFStreamWindow {
 public:
  static constexpr size_t kSearchBlock = size_t{128} << 10;  // bytes loaded per search step (fits the L2 cache)
  static constexpr size_t kRecordBlock = size_t{64} << 10; // bytes loaded for a record read

  // A window over the first `size` bytes of `stream`.
  TZFStreamWindow(platform::Stream& stream, int64_t size);

  int64_t Size() const { return size_; }

  // The `n` bytes at `position`, or an empty span when they pass the end (or
  // `position` is negative). When the bytes are not in memory a block of at
  // least `load` bytes from `position` on is read. The span stays valid until
  // the next call.
  std::span<const uint8_t> At(int64_t position, size_t n, size_t load = kRecordBlock);

  struct Hit {
    int64_t Position;
    uint32_t Signature;
  };
  // The first position at or after `from` where one of `signatures` (each
  // "PK" followed by two bytes, read as a little-endian u32) starts, with
  // all four bytes inside the stream; empty when there is none.
  std::optional<Hit> FindSignature(int64_t from, std::initializer_list<uint32_t> signatures);

 private:
  // Loads up to `n` bytes from `position` on; false when nothing could be read.
  bool Load(int64_t position, size_t n);

  platform::Stream& stream_;
  int64_t size_;
  std::vector<uint8_t> buffer_;
  int64_t start_ = 0;  // stream position of buffer_[0]
  size_t length_ = 0;  // bytes of buffer_ in use
};

}  // namespace tolmera::engine
