#define ZLIB_CONST
#include "engine/codec/inflater.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/codec/zlib_errors.h"

namespace tolmera::engine {

namespace {

// deflate, 32 KiB window, no preset dictionary, lowest level; 0x7801 is a
// multiple of 31 as the zlib header check requires.
constexpr Bytef kSynthesizedHeader[2] = {0x78, 0x01};

// zlib counts a call's input and output in 32 bits; longer spans are handed
// over in pieces, one per call.
uInt CallLength(size_t length) {
  return static_cast<uInt>(std::min<size_t>(length, std::numeric_limits<uInt>::max()));
}

}  // namespace

TZFInflater::TZFInflater() : stream_(std::make_unique<z_stream>()) {
  CheckInflateResult(inflateInit(stream_.get()));
  // The header only moves zlib past its header state; no output can come of
  // it, but zlib wants somewhere to write. No Adler-32 is kept over the output:
  // the trailer it would be compared with is never part of an entry.
  Bytef no_room;
  stream_->next_in = kSynthesizedHeader;
  stream_->avail_in = sizeof kSynthesizedHeader;
  stream_->next_out = &no_room;
  stream_->avail_out = 0;
  if (inflateValidate(stream_.get(), 0) != Z_OK || inflate(stream_.get(), Z_NO_FLUSH) != Z_OK ||
      stream_->avail_in != 0) {
    inflateEnd(stream_.get());
    throw EDecompressionError();
  }
}

TZFInflater::~TZFInflater() { inflateEnd(stream_.get()); }

void TZFInflater::Feed(std::span<const uint8_t> input) {
  // Input of the previous piece that was not taken in is dropped: a caller
  // that stopped draining a piece early (a cancelled chunk) goes on here.
  if (final_ == irMore) input_ = input;
}

TZFInflateStep TZFInflater::Fail(TZFInflateResult result) {
  final_ = result;
  input_ = {};
  return {result, 0};
}

TZFInflateStep TZFInflater::Drain(std::span<uint8_t> output) {
  assert(!output.empty());
  if (final_ != irMore) return {final_, 0};

  const uInt in_length = CallLength(input_.size());
  const uInt out_length = CallLength(output.size());
  stream_->next_in = input_.data();
  stream_->avail_in = in_length;
  stream_->next_out = output.data();
  stream_->avail_out = out_length;
  const int code = inflate(stream_.get(), Z_NO_FLUSH);
  const size_t taken = in_length - stream_->avail_in;
  const size_t produced = out_length - stream_->avail_out;
  input_ = input_.subspan(taken);
  total_in_ += taken;

  switch (code) {
    case Z_OK:
      total_out_ += produced;
      // A full output buffer may leave decoded bytes inside zlib even when
      // the input is used up, so only room to spare proves it drained.
      if (stream_->avail_out == 0 || !input_.empty()) return {irMore, produced};
      return {irNeedInput, produced};
    case Z_BUF_ERROR:
      // No progress was possible. With the input used up that is the end of
      // what was fed (typically the call after a full output buffer). With
      // input left it cannot happen; failing beats spinning.
      if (input_.empty()) return {irNeedInput, 0};
      return Fail(irDataError);
    case Z_STREAM_END:
      total_out_ += produced;
      final_ = irStreamEnd;
      input_ = {};
      return {irStreamEnd, produced};
    case Z_MEM_ERROR:
      return Fail(irMemoryError);
    default:
      // Z_DATA_ERROR, and Z_STREAM_ERROR / Z_NEED_DICT, which the fixed
      // header rules out.
      return Fail(irDataError);
  }
}

}  // namespace tolmera::engine
