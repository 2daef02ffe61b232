#include "engine/codec/deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "engine/codec/zlib_errors.h"
#include "tests/engine/codec/codec_test_support.h"

namespace tolmera::engine {
namespace {

// Inflates with zlib's raw mode, independently of our inflater. Returns the
// output; `clean_end` tells whether the deflate stream ended exactly at the
// end of the input, so no header or trailer byte was left in.
std::vector<uint8_t> RawInflate(const std::vector<uint8_t>& compressed, bool& clean_end) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
  std::vector<uint8_t> out;
  std::vector<uint8_t> buffer(1 << 16);
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  int code = Z_OK;
  while (code == Z_OK) {
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    code = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), buffer.data(), stream.next_out);
  }
  clean_end = code == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return out;
}

TEST(Deflater, EveryModeWritesRawDeflateData) {
  // Several blocks for every mode, so first, middle and last blocks all occur.
  const std::vector<uint8_t> data = testing::Mixed(3 * 1024 * 1024 + 17);
  for (unsigned mode = 0; mode <= 9; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const std::vector<uint8_t> compressed = testing::DeflateRaw(data, mode);
    bool clean_end = false;
    EXPECT_TRUE(RawInflate(compressed, clean_end) == data);
    EXPECT_TRUE(clean_end);
  }
}

TEST(Deflater, OneBlockIsBothFirstAndLast) {
  const std::vector<uint8_t> text = testing::TextLike(5000);
  TZFDeflater deflater(6);
  const std::vector<uint8_t> compressed = deflater.DeflateChunk(text, true);
  bool clean_end = false;
  EXPECT_TRUE(RawInflate(compressed, clean_end) == text);
  EXPECT_TRUE(clean_end);
}

TEST(Deflater, AnEmptySourceIsTheTwoByteEmptyBlock) {
  TZFDeflater deflater(6);
  EXPECT_EQ(deflater.DeflateChunk({}, true), (std::vector<uint8_t>{0x03, 0x00}));
}

TEST(Deflater, RefusesWorkZlibCannotDo) {
  EXPECT_THROW(TZFDeflater(10), ECompressionError);
  TZFDeflater deflater(1);
  deflater.DeflateChunk(testing::TextLike(10), true);
  EXPECT_THROW(deflater.DeflateChunk(testing::TextLike(10), true), ECompressionError);
}

TEST(Deflater, BlockAndOutputSizes) {
  const size_t expected_block[] = {1048576, 524288, 524288,  524288,  1048576,
                                   1048576, 1048576, 1572864, 1572864, 1572864};
  for (unsigned mode = 0; mode <= 9; ++mode) EXPECT_EQ(DeflateBlockSize(mode), expected_block[mode]) << mode;
  EXPECT_EQ(DeflateOutputCapacity(0), 256u);
  EXPECT_EQ(DeflateOutputCapacity(1048576), 1153536u);   // 1153445 rounded up
  EXPECT_EQ(DeflateOutputCapacity(222), 256u);            // 222 + 22 + 12: already a multiple
  EXPECT_EQ(DeflateOutputCapacity(1572864), 1730304u);    // 1730162 rounded up
}

}  // namespace
}  // namespace tolmera::engine
