/*
 * Each Compress call resets one raw deflate stream, primes it with at most the last 32 KiB of the
 * data before the piece, and compresses the piece with a sync flush or a finish. It grows the
 * output buffer until that call completes. Crc32Combine joins per-piece CRC-32 values, so a file's
 * checksum can be built from pieces that were checksummed separately.
 */
#define ZLIB_CONST
#include "engine/codec/piece_deflater.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "engine/codec/zlib_errors.h"

namespace tolmera::engine {

namespace {
constexpr int kRawWindowBits = -15;
constexpr int kMemLevel = 8;
// Bytes of output asked for per deflate call beyond its bound; a sync flush
// adds an empty stored block (at most 5 bytes plus the pending bits).
constexpr size_t kFlushRoom = 16;
}  // namespace

TZFPieceDeflater::TZFPieceDeflater(int level) : stream_(std::make_unique<z_stream>()) {
  CheckDeflateResult(deflateInit2(stream_.get(), level, Z_DEFLATED, kRawWindowBits, kMemLevel, Z_DEFAULT_STRATEGY));
}

TZFPieceDeflater::~TZFPieceDeflater() { deflateEnd(stream_.get()); }

void TZFPieceDeflater::Compress(std::span<const uint8_t> dictionary, std::span<const uint8_t> piece, bool is_last,
                                std::vector<uint8_t>& out) {
  // The reset clears the previous piece's state, so one deflater can serve piece after piece; the
  // dictionary can only be set after the reset.
  CheckDeflateResult(deflateReset(stream_.get()));
  if (!dictionary.empty()) {
    // Only a window's worth can be referenced: a 100,000-byte dictionary contributes just its
    // final 32,768 bytes.
    const auto window = dictionary.last(std::min(dictionary.size(), kDeflateWindowSize));
    CheckDeflateResult(deflateSetDictionary(stream_.get(), window.data(), static_cast<uInt>(window.size())));
  }
  out.resize(deflateBound(stream_.get(), static_cast<uLong>(piece.size())) + kFlushRoom);
  stream_->next_in = piece.data();
  stream_->avail_in = static_cast<uInt>(piece.size());
  size_t produced = 0;
  for (;;) {
    stream_->next_out = out.data() + produced;
    stream_->avail_out = static_cast<uInt>(out.size() - produced);
    const int code = CheckDeflateResult(deflate(stream_.get(), is_last ? Z_FINISH : Z_SYNC_FLUSH));
    produced = out.size() - stream_->avail_out;
    const bool done = is_last ? code == Z_STREAM_END : stream_->avail_in == 0 && stream_->avail_out > 0;
    if (done) break;
    // The buffer filled, or the finish did not reach the stream end. Doubling the buffer and
    // looping resumes the same deflate at `produced`, with whatever input it still holds.
    out.resize(out.size() * 2);
  }
  out.resize(produced);
}

uint32_t Crc32Combine(uint32_t first, uint32_t second, uint32_t secondLength) {
  // zlib's z_off_t is 32 bits wide on Windows.
  if (secondLength > 0x7FFFFFFF) throw std::length_error("Crc32Combine: the second piece is too long");
  return static_cast<uint32_t>(crc32_combine(first, second, static_cast<z_off_t>(secondLength)));
}

}  // namespace tolmera::engine
