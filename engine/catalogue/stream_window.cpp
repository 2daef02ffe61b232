/*
 * Serves the catalogue's byte-range reads and "PK" signature searches from one buffered block of
 * the stream. At returns spans into the block and reloads it at the requested position when a
 * range falls outside. FindSignature scans the block with SSE2 or memchr, then slides to the next
 * block with a three-byte overlap. Load is the only reader of the stream and shrinks the known
 * size when the stream ends early, which later calls then respect.
 */
#include "engine/catalogue/stream_window.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolmera::engine {

TZFStreamWindow::TZFStreamWindow(platform::Stream& stream, int64_t size)
    : stream_(stream), size_(std::max<int64_t>(size, 0)) {}

bool TZFStreamWindow::Load(int64_t position, size_t n) {
  // Never past the known size, so a block near the end is shorter than asked.
  n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size_ - position));
  if (buffer_.size() < n) buffer_.resize(n);
  stream_.Seek(position, platform::SeekOrigin::Begin);
  size_t got = 0;
  while (got < n) {
    const size_t part = stream_.Read(buffer_.data() + got, n - got);
    if (part == 0) break;
    got += part;
  }
  start_ = position;
  length_ = got;
  // Shrinking the size makes later At and FindSignature calls treat the short read as the stream's
  // end.
  if (got < n) size_ = position + static_cast<int64_t>(got);  // the stream ended early
  return got > 0;
}

std::span<const uint8_t> TZFStreamWindow::At(int64_t position, size_t n, size_t load) {
  if (position < 0 || position > size_ || static_cast<uint64_t>(size_ - position) < n) return {};
  const bool inside = position >= start_ && static_cast<uint64_t>(position - start_) + n <= length_;
  if (!inside) {
    Load(position, std::max(n, load));
    // A short load means the stream ended before these n bytes.
    if (length_ < n || start_ != position) return {};
  }
  return std::span<const uint8_t>(buffer_.data() + (position - start_), n);
}

std::optional<TZFStreamWindow::Hit> TZFStreamWindow::FindSignature(int64_t from,
                                                                    std::initializer_list<uint32_t> signatures) {
  from = std::max<int64_t>(from, 0);
  while (from <= size_ - 4) {
    const bool inside = from >= start_ && from + 4 <= start_ + static_cast<int64_t>(length_);
    if (!inside && !Load(from, kSearchBlock)) return std::nullopt;
    const uint8_t* const bytes = buffer_.data();
    // A signature starting at or past this offset would run off the block's end.
    const size_t starts = length_ - 3;  // a signature must start before this offset
    size_t at = static_cast<size_t>(from - start_);
    auto accept = [&](size_t where) -> std::optional<Hit> {
      const uint8_t* b = bytes + where;
      const uint32_t found = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
      for (const uint32_t wanted : signatures) {
        if (found == wanted) return Hit{start_ + static_cast<int64_t>(where), found};
      }
      return std::nullopt;
    };
#if defined(__SSE2__)
    // Sixteen positions at a time: where "P" is followed by "K".
    const __m128i letterP = _mm_set1_epi8('P');
    const __m128i letterK = _mm_set1_epi8('K');
    // Stopping at at + 17 keeps the second load, one byte ahead, inside the block; the remaining
    // positions fall to the byte loop below.
    for (; at + 17 <= length_; at += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1));
      for (auto hits = static_cast<unsigned>(_mm_movemask_epi8(
               _mm_and_si128(_mm_cmpeq_epi8(here, letterP), _mm_cmpeq_epi8(next, letterK))));
           hits != 0; hits &= hits - 1) {
        const size_t where = at + static_cast<size_t>(__builtin_ctz(hits));
        // Hits come in ascending order, so the first one that is too late ends this block's vector
        // pass.
        if (where >= starts) break;
        if (const auto hit = accept(where)) return hit;
      }
    }
#endif
    for (; at < starts; ++at) {
      const void* p = std::memchr(bytes + at, 'P', starts - at);
      if (p == nullptr) break;
      at = static_cast<size_t>(static_cast<const uint8_t*>(p) - bytes);
      if (bytes[at + 1] == 'K') {
        if (const auto hit = accept(at)) return hit;
      }
    }
    // Not in this block: go on with the 3 bytes that could start a signature.
    from = start_ + static_cast<int64_t>(length_) - 3;
    if (start_ + static_cast<int64_t>(length_) >= size_) return std::nullopt;
    if (!Load(from, kSearchBlock)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tolmera::engine
