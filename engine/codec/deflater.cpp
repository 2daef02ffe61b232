/*
 * Compresses one entry block by block through a single zlib-wrapped deflate stream, then strips
 * the wrapper so that the outputs, joined in order, form raw deflate data. DeflateBlockSize picks
 * the input block size for a mode, and DeflateOutputCapacity sizes each call's buffer.
 * DeflateChunk must be called in order, ending with one is_last block, because first_ and
 * finished_ record where the header and trailer fall.
 */
#define ZLIB_CONST
#include "engine/codec/deflater.h"

#include <zlib.h>

#include <limits>

#include "engine/codec/zlib_errors.h"

namespace tolmera::engine {

namespace {
constexpr size_t kZlibHeaderSize = 2;
constexpr size_t kAdlerTrailerSize = 4;
}  // namespace

size_t DeflateBlockSize(unsigned mode) {
  if (mode >= 1 && mode <= 3) return 524288;
  if (mode >= 7 && mode <= 9) return 1572864;
  return 1048576;
}

size_t DeflateOutputCapacity(size_t block_size) {
  const size_t room = block_size + block_size / 10 + 12;
  // Rounds up to a multiple of 256. For a 524,288-byte block, room is 524,288 + 52,428 + 12 =
  // 576,728, which is raised to 576,768.
  return (room + 255) / 256 * 256;
}

TZFDeflater::TZFDeflater(unsigned mode) : stream_(std::make_unique<z_stream>()) {
  CheckDeflateResult(deflateInit(stream_.get(), static_cast<int>(mode)));
}

TZFDeflater::~TZFDeflater() { deflateEnd(stream_.get()); }

std::vector<uint8_t> TZFDeflater::DeflateChunk(std::span<const uint8_t> block, bool is_last) {
  const size_t capacity = DeflateOutputCapacity(block.size());
  // zlib's avail fields are uInt, so refusing larger capacities keeps the casts to uInt below from
  // truncating.
  if (finished_ || capacity > std::numeric_limits<uInt>::max()) throw ECompressionError();

  std::vector<uint8_t> output(capacity);
  stream_->next_in = block.data();
  stream_->avail_in = static_cast<uInt>(block.size());
  stream_->next_out = output.data();
  stream_->avail_out = static_cast<uInt>(capacity);
  const int code = CheckDeflateResult(deflate(stream_.get(), is_last ? Z_FINISH : Z_SYNC_FLUSH));
  // One call must take the whole block and flush all of it: input left over,
  // or a full buffer that may hide more output, would lose data.
  const bool complete = is_last ? code == Z_STREAM_END
                                : stream_->avail_in == 0 && stream_->avail_out > 0;
  if (!complete) throw ECompressionError();
  output.resize(capacity - stream_->avail_out);

  if (is_last) {
    finished_ = true;
    output.resize(output.size() - kAdlerTrailerSize);
  }
  // A one-block entry is both first and last, so its output loses both the trailer and the header.
  if (first_) {
    first_ = false;
    output.erase(output.begin(), output.begin() + kZlibHeaderSize);
  }
  return output;
}

}  // namespace tolmera::engine
