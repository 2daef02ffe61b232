// Deflating a file in pieces that can be compressed at the same time and
// still join into one raw deflate stream: each piece is compressed on its
// own, primed with the last 32 KiB of the data before it (so matches may
// reach back into the previous piece), and ends on a byte boundary with a
// sync flush; only the file's last piece ends the stream. Concatenated in
// order, the pieces' outputs are the entry's deflate data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct z_stream_s;

namespace tolmera::engine {

// The deflate window: how much of the previous piece primes the next.
inline constexpr size_t kDeflateWindowSize = 32 * 1024;

class TZFPieceDeflater {
 public:
  // A raw deflate stream (no zlib wrapper) at `level` 1 to 9, memLevel 8,
  // the default strategy. Throws ECompressionError when zlib refuses.
  explicit TZFPieceDeflater(int level);
  ~TZFPieceDeflater();
  TZFPieceDeflater(const TZFPieceDeflater&) = delete;
  TZFPieceDeflater& operator=(const TZFPieceDeflater&) = delete;

  // Compresses one piece into `out` (replacing its contents). `dictionary`
  // is the data right before the piece (its last kDeflateWindowSize bytes
  // are used; empty for a file's first piece). `is_last`: the stream ends
  // (Z_FINISH); otherwise it is flushed to a byte boundary (Z_SYNC_FLUSH).
  // One deflater serves any number of pieces, one after the other. Throws
  // ECompressionError on a zlib failure.
  void Compress(std::span<const uint8_t> dictionary, std::span<const uint8_t> piece, bool is_last,
                std::vector<uint8_t>& out);

 private:
  std::unique_ptr<z_stream_s> stream_;
};

// The CRC-32 of two pieces joined, from the CRC-32 of each and the second's
// length, which must be below 2 GiB (std::length_error otherwise).
uint32_t Crc32Combine(uint32_t first, uint32_t second, uint32_t secondLength);

}  // namespace tolmera::engine
