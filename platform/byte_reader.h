// A bounds-checked little-endian cursor over a byte span. Every record of the
// container and of ZIP files is read through it: nothing casts a struct over
// file bytes, and no read can pass the end of the span.
//
// A read past the end does not throw: it marks the reader failed, returns 0
// (or an empty span) and leaves the cursor where it was, so a parser can read a
// whole record and test ok() once. Counts are checked as `n > remaining()`,
// which cannot overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tolmera::platform {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  size_t offset() const { return offset_; }
  size_t remaining() const { return bytes_.size() - offset_; }

  uint8_t u8() { return static_cast<uint8_t>(Little(1)); }
  uint16_t u16() { return static_cast<uint16_t>(Little(2)); }
  uint32_t u32() { return static_cast<uint32_t>(Little(4)); }
  uint64_t u64() { return Little(8); }

  // The next `n` bytes, or an empty span (and failure) when fewer remain.
  std::span<const uint8_t> bytes(size_t n) {
    if (!Need(n)) return {};
    auto out = bytes_.subspan(offset_, n);
    offset_ += n;
    return out;
  }
  // A reader over the next `n` bytes (an extra-field block, say).
  ByteReader sub(size_t n) { return ByteReader(bytes(n)); }
  void skip(size_t n) { bytes(n); }
  // Moves to an absolute offset inside the span.
  void seek(size_t offset) {
    if (offset > bytes_.size()) {
      ok_ = false;
      return;
    }
    offset_ = offset;
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || n > remaining()) {
      ok_ = false;
      return false;
    }
    return true;
  }
  uint64_t Little(size_t n) {
    if (!Need(n)) return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i) value |= static_cast<uint64_t>(bytes_[offset_ + i]) << (8 * i);
    offset_ += n;
    return value;
  }

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace tolmera::platform
