#include "engine/codec/inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/codec/deflater.h"
#include "tests/engine/codec/codec_test_support.h"

namespace tolmera::engine {
namespace {

using testing::DeflateRaw;
using testing::InflateInPieces;
using testing::InflateOutcome;

constexpr size_t kMiB = 1024 * 1024;

size_t ChunksOf(size_t size) { return (size + kCodecChunkSize - 1) / kCodecChunkSize; }

// The zlib trailer of `data`: its Adler-32, most significant byte first.
void AppendAdler32(std::vector<uint8_t>& entry, const std::vector<uint8_t>& data) {
  const auto adler = static_cast<uint32_t>(adler32(1, data.data(), static_cast<uInt>(data.size())));
  for (int shift = 24; shift >= 0; shift -= 8) entry.push_back(static_cast<uint8_t>(adler >> shift));
}

// ---- Round trips: every kind of entry, fed and drained in any piece size,
// comes back byte for byte.

struct RoundTripCase {
  const char* name;
  std::vector<uint8_t> (*make)(size_t size, uint32_t seed);
  size_t size;
  unsigned mode;
  size_t feed_size;
  size_t output_size;
  size_t expected_chunks;  // 1 MiB chunks of compressed data; 0: not pinned
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class InflateRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(InflateRoundTrip, GivesBackTheOriginalBytes) {
  const RoundTripCase& c = GetParam();
  const std::vector<uint8_t> data = c.make(c.size, 7);
  const std::vector<uint8_t> compressed = DeflateRaw(data, c.mode);
  if (c.expected_chunks != 0) {
    ASSERT_EQ(ChunksOf(compressed.size()), c.expected_chunks);
  }

  const InflateOutcome out = InflateInPieces(compressed, c.feed_size, c.output_size);

  EXPECT_EQ(out.last, irNeedInput);
  EXPECT_EQ(out.total_in, compressed.size());
  EXPECT_EQ(out.total_out, data.size());
  EXPECT_TRUE(out.bytes == data) << "output differs from the original";
  // Output comes in calls of at most one buffer each.
  EXPECT_GE(out.drains, (data.size() + c.output_size - 1) / c.output_size);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, InflateRoundTrip,
    ::testing::Values(
        RoundTripCase{"Empty", testing::TextLike, 0, 6, kCodecChunkSize, kCodecChunkSize, 1},
        RoundTripCase{"SmallText", testing::TextLike, 100, 1, kCodecChunkSize, kCodecChunkSize, 1},
        RoundTripCase{"OneChunk", testing::TextLike, 900 * 1024, 6, kCodecChunkSize, kCodecChunkSize, 1},
        RoundTripCase{"ManyChunksIncompressible", testing::RandomBytes, 3 * kMiB + 123, 6, kCodecChunkSize,
                      kCodecChunkSize, 4},
        RoundTripCase{"ManyChunksMixed", testing::Mixed, 5 * kMiB, 9, kCodecChunkSize, kCodecChunkSize, 0},
        // Small input, huge output: many Drain calls on one chunk.
        RoundTripCase{"SeveralMiBFromOneChunk", testing::Runs, 24 * kMiB, 9, kCodecChunkSize, kCodecChunkSize, 1},
        RoundTripCase{"StoredBlocks", testing::TextLike, 300 * 1024, 0, kCodecChunkSize, kCodecChunkSize, 1},
        // Odd piece sizes put every block, code and trailer boundary across
        // Feed and Drain calls.
        RoundTripCase{"FedByteByByte", testing::TextLike, 64 * 1024, 6, 1, 4096, 0},
        RoundTripCase{"Fed31Drained7", testing::Mixed, 256 * 1024, 6, 31, 7, 0},
        RoundTripCase{"Fed4096DrainedByteByByte", testing::Runs, 100 * 1024, 6, 4096, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The call that takes the entry's last input byte fills the whole output
// buffer while zlib still holds decoded bytes: they must still come out.

TEST(InflateHeldOutput, LastInputWithAFullBufferStillYieldsTheRest) {
  // Zeros compress about a thousand times, so the last few input bytes,
  // already inside zlib's bit buffer, stand for far more than the 100 bytes
  // that do not fit into the first buffer.
  const std::vector<uint8_t> data(kCodecChunkSize + 100, 0);
  const std::vector<uint8_t> compressed = DeflateRaw(data, 9);  // one block
  ASSERT_LT(compressed.size(), kCodecChunkSize);

  TZFInflater inflater;
  std::vector<uint8_t> output(kCodecChunkSize);
  inflater.Feed(compressed);
  const TZFInflateStep first = inflater.Drain(output);
  // The situation itself: every input byte taken in, the buffer exactly full.
  ASSERT_EQ(inflater.TotalIn(), compressed.size());
  ASSERT_EQ(first.produced, kCodecChunkSize);
  EXPECT_EQ(first.result, irMore);

  const TZFInflateStep second = inflater.Drain(output);
  EXPECT_EQ(second.result, irNeedInput);
  EXPECT_EQ(second.produced, 100u);
  EXPECT_EQ(inflater.TotalOut(), data.size());
}

TEST(InflateHeldOutput, NoProgressAfterAFullBufferIsTheEndNotAnError) {
  // 4096 bytes drained through a 4096-byte buffer: the call after the full
  // one finds nothing left (zlib's no-progress result).
  const std::vector<uint8_t> data = testing::TextLike(4096);
  const std::vector<uint8_t> compressed = DeflateRaw(data, 6);
  const InflateOutcome out = InflateInPieces(compressed, kCodecChunkSize, 4096);
  EXPECT_EQ(out.last, irNeedInput);
  EXPECT_TRUE(out.bytes == data);
  EXPECT_EQ(out.drains, 2u);
}

// ---- Data that ends early is not a codec error: the output is a shorter
// prefix, and the entry's size or CRC check fails it.

TEST(InflateTruncated, StopsQuietlyWithAPrefixOfTheOutput) {
  const std::vector<uint8_t> data = testing::TextLike(200 * 1024);
  const std::vector<uint8_t> compressed = DeflateRaw(data, 6);
  for (size_t cut : {size_t{0}, size_t{1}, compressed.size() / 3, compressed.size() * 2 / 3,
                     compressed.size() - 1}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::span<const uint8_t> head(compressed.data(), cut);
    const InflateOutcome out = InflateInPieces(head);
    EXPECT_EQ(out.last, irNeedInput);
    EXPECT_EQ(out.total_in, cut);
    ASSERT_LE(out.bytes.size(), data.size());
    EXPECT_TRUE(std::equal(out.bytes.begin(), out.bytes.end(), data.begin()));
    if (cut < compressed.size() - 1) {
      EXPECT_LT(out.bytes.size(), data.size());
    }
  }
}

// ---- Corrupt data. inflate cannot see every damage (that is the CRC's job),
// but it must never return the original bytes, hang or read out of bounds,
// and what it does see is a fatal error.

TEST(InflateCorrupt, AFlippedByteFailsOrChangesTheOutput) {
  const std::vector<uint8_t> data = testing::Mixed(300 * 1024);
  const std::vector<uint8_t> compressed = DeflateRaw(data, 6);
  int errors = 0;
  for (size_t at = 0; at < compressed.size(); at += compressed.size() / 61 + 1) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::vector<uint8_t> damaged = compressed;
    damaged[at] ^= 0xFF;
    const InflateOutcome out = InflateInPieces(damaged, 4096, 4096);
    if (out.last == irDataError) {
      ++errors;
    } else {
      EXPECT_FALSE(out.bytes == data);
    }
  }
  EXPECT_GT(errors, 0);
}

TEST(InflateCorrupt, ADataErrorIsFinalAndDropsTheFailingOutput) {
  // Block header "final, type 3": a reserved block type.
  const std::vector<uint8_t> bad = {0x07, 0x00, 0x00};
  TZFInflater inflater;
  std::vector<uint8_t> output(64);
  inflater.Feed(bad);
  EXPECT_EQ(inflater.Drain(output).result, irDataError);
  inflater.Feed(bad);
  const TZFInflateStep again = inflater.Drain(output);
  EXPECT_EQ(again.result, irDataError);
  EXPECT_EQ(again.produced, 0u);
  EXPECT_EQ(inflater.TotalOut(), 0u);
}

// ---- Bytes after the final deflate block, inside the entry's compressed
// size. The awaited trailer takes in up to three; four end the entry whether
// or not they are the Adler-32 (zlib's check is off), whatever follows.

enum class Suffix { kJunk, kAdler, kAdlerThenJunk };

struct TrailingCase {
  const char* name;
  Suffix kind;
  size_t junk;
  size_t feed_size;
  TZFInflateResult expected;
};
void PrintTo(const TrailingCase& c, std::ostream* os) { *os << c.name; }

class InflateTrailing : public ::testing::TestWithParam<TrailingCase> {};

TEST_P(InflateTrailing, EndsAsTheTrailerRulesSay) {
  const TrailingCase& c = GetParam();
  const std::vector<uint8_t> data = testing::TextLike(50 * 1024);
  std::vector<uint8_t> entry = DeflateRaw(data, 6);
  if (c.kind != Suffix::kJunk) AppendAdler32(entry, data);
  entry.resize(entry.size() + c.junk, 0x5A);

  const InflateOutcome out = InflateInPieces(entry, c.feed_size);

  EXPECT_EQ(out.last, c.expected);
  if (c.expected != irDataError) {
    EXPECT_TRUE(out.bytes == data);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Suffixes, InflateTrailing,
    ::testing::Values(
        TrailingCase{"NoTrailer", Suffix::kJunk, 0, kCodecChunkSize, irNeedInput},
        TrailingCase{"OneExtraByte", Suffix::kJunk, 1, kCodecChunkSize, irNeedInput},
        TrailingCase{"ThreeExtraBytes", Suffix::kJunk, 3, kCodecChunkSize, irNeedInput},
        TrailingCase{"ThreeExtraBytesFedSingly", Suffix::kJunk, 3, 1, irNeedInput},
        TrailingCase{"FourBytesNotTheChecksum", Suffix::kJunk, 4, kCodecChunkSize, irStreamEnd},
        TrailingCase{"FourBytesNotTheChecksumFedSingly", Suffix::kJunk, 4, 1, irStreamEnd},
        TrailingCase{"ChunksOfJunk", Suffix::kJunk, 3 * kMiB, kCodecChunkSize, irStreamEnd},
        TrailingCase{"MatchingChecksum", Suffix::kAdler, 0, kCodecChunkSize, irStreamEnd},
        TrailingCase{"MatchingChecksumThenOneByte", Suffix::kAdlerThenJunk, 1, kCodecChunkSize, irStreamEnd},
        TrailingCase{"MatchingChecksumThenOneByteFedSingly", Suffix::kAdlerThenJunk, 1, 1, irStreamEnd},
        TrailingCase{"MatchingChecksumThenChunksOfJunk", Suffix::kAdlerThenJunk, 3 * kMiB, kCodecChunkSize,
                     irStreamEnd}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InflateStreamEnd, LaterInputIsIgnored) {
  const std::vector<uint8_t> data = testing::TextLike(1000);
  std::vector<uint8_t> entry = DeflateRaw(data, 6);
  AppendAdler32(entry, data);
  entry.push_back(0x00);

  TZFInflater inflater;
  std::vector<uint8_t> output(kCodecChunkSize);
  inflater.Feed(entry);
  const TZFInflateStep end = inflater.Drain(output);
  ASSERT_EQ(end.result, irStreamEnd);
  EXPECT_EQ(end.produced, data.size());
  EXPECT_EQ(inflater.TotalIn(), entry.size() - 1);

  inflater.Feed(entry);
  const TZFInflateStep after = inflater.Drain(output);
  EXPECT_EQ(after.result, irStreamEnd);
  EXPECT_EQ(after.produced, 0u);
  EXPECT_EQ(inflater.TotalOut(), data.size());
}

// ---- Totals are 64-bit even where zlib counts in 32 bits (Windows).

TEST(InflateTotals, CountPastFourGiB) {
  // One non-final segment of 1 MiB of zeros, byte-aligned and referring only
  // to itself, repeated: 4097 MiB of zeros from about 4 MiB of input.
  const std::vector<uint8_t> zeros(kMiB, 0);
  TZFDeflater deflater(9);
  const std::vector<uint8_t> segment = deflater.DeflateChunk(zeros, false);
  const std::vector<uint8_t> final_empty_block = {0x03, 0x00};
  constexpr uint64_t kSegments = 4097;

  TZFInflater inflater;
  std::vector<uint8_t> output(kCodecChunkSize);
  bool all_zero = true;
  TZFInflateResult last = irMore;
  auto drain = [&] {
    do {
      const TZFInflateStep step = inflater.Drain(output);
      last = step.result;
      if (step.produced) all_zero = all_zero && output[0] == 0 && output[step.produced - 1] == 0;
    } while (last == irMore);
  };
  for (uint64_t i = 0; i < kSegments && last != irDataError; ++i) {
    inflater.Feed(segment);
    drain();
  }
  inflater.Feed(final_empty_block);
  drain();

  EXPECT_EQ(last, irNeedInput);
  EXPECT_TRUE(all_zero);
  EXPECT_EQ(inflater.TotalOut(), kSegments * kMiB);
  EXPECT_EQ(inflater.TotalIn(), kSegments * segment.size() + final_empty_block.size());
}

}  // namespace
}  // namespace tolmera::engine
