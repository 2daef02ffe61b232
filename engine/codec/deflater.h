// Deflating one entry on the writing side: the source is cut into input
// blocks, each compressed by one deflate call, and the zlib wrapper is taken
// off so that the entry holds raw deflate data. (The installer itself never
// compresses; archive writing and the tests do.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct z_stream_s;

namespace tolmera::engine {

// The input block size for a compression mode: 524,288 bytes for modes 1 to
// 3, 1,572,864 for 7 to 9, 1,048,576 otherwise.
size_t DeflateBlockSize(unsigned mode);

// The output room for an input block of `block_size` bytes: n + n / 10 + 12,
// raised to a multiple of 256; enough for one deflate call to take it all.
size_t DeflateOutputCapacity(size_t block_size);

class TZFDeflater {
 public:
  // Zero-fills a zlib stream and runs deflateInit with level `mode` (0 to 9)
  // and zlib's defaults (deflate, window bits 15, memLevel 8, default
  // strategy). Throws ECompressionError when zlib refuses.
  explicit TZFDeflater(unsigned mode);
  // Runs deflateEnd and ignores its result (also when a block failed).
  ~TZFDeflater();
  TZFDeflater(const TZFDeflater&) = delete;
  TZFDeflater& operator=(const TZFDeflater&) = delete;

  // Compresses the next input block with one deflate call: Z_FINISH when
  // `is_last`, else Z_SYNC_FLUSH, so each block's output ends on a byte
  // boundary. Returns that output as raw deflate data: the two-byte zlib
  // header is dropped from the first block's output, the four-byte Adler-32
  // trailer from the last one's. Throws ECompressionError on a negative zlib
  // result, when the one call could not take the whole block, or when called
  // after the last block.
  std::vector<uint8_t> DeflateChunk(std::span<const uint8_t> block, bool is_last);

 private:
  std::unique_ptr<z_stream_s> stream_;
  bool first_ = true;
  bool finished_ = false;
};

}  // namespace tolmera::engine
