/*
 * Generates deterministic test data from a xorshift32 state: bytes come in segments of text-like
 * words, random bytes or runs of one byte, each segment 1 to 262,144 bytes long. Fill starts a new
 * segment whenever the current one is used up, and all state persists between calls, so the bytes
 * depend only on the seed and their position, not on how Fill is called in pieces. kMixed picks
 * each segment's kind anew; the other kinds keep one kind throughout. Each free function builds
 * one fresh source per call.
 */
#include "tests/engine/codec/test_data.h"

#include <iterator>

namespace tolmera::engine::testing {

TestDataSource::TestDataSource(DataKind kind, uint32_t seed)
    : kind_(kind), state_(seed ? seed : 1), segment_kind_(kind) {}

void TestDataSource::Fill(std::span<uint8_t> out) {
  for (uint8_t& byte : out) {
    // segment_left_ starts at 0, so the very first byte opens the first segment.
    if (segment_left_ == 0) NextSegment();
    --segment_left_;
    byte = NextByte();
  }
}

// xorshift32.
uint32_t TestDataSource::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

void TestDataSource::NextSegment() {
  // Next() % 3 gives 0 to 2, which by the enum's order are kText, kRandom and kRuns, so kMixed
  // itself is never picked.
  segment_kind_ = kind_ == DataKind::kMixed ? static_cast<DataKind>(Next() % 3) : kind_;
  // The + 1 keeps a segment from being empty.
  segment_left_ = 1 + Next() % (256 * 1024);
  // Clearing the word and run starts the new segment fresh instead of finishing the previous
  // segment's word or run.
  word_.clear();
  word_at_ = 0;
  run_left_ = 0;
}

uint8_t TestDataSource::NextByte() {
  static const char* const kWords[] = {"archive", "entry", "folder", "the", "of", "and",
                                       "setup",   "file",  "wizard", "to",  "is", "data"};
  switch (segment_kind_) {
    case DataKind::kRandom:
      return static_cast<uint8_t>(Next() >> 24);
    case DataKind::kRuns:
      if (run_left_ == 0) {
        run_left_ = 1 + Next() % 4096;
        run_byte_ = static_cast<uint8_t>(Next());
      }
      --run_left_;
      return run_byte_;
    // Only kText reaches here, since a segment's kind is never kMixed; one word in eight is a
    // number from 0 to 99999, and one in twelve ends a line.
    default:
      if (word_at_ == word_.size()) {
        word_ = Next() % 8 == 0 ? std::to_string(Next() % 100000) : kWords[Next() % std::size(kWords)];
        word_ += Next() % 12 == 0 ? '\n' : ' ';
        word_at_ = 0;
      }
      return static_cast<uint8_t>(word_[word_at_++]);
  }
}

namespace {
std::vector<uint8_t> Make(DataKind kind, size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  TestDataSource(kind, seed).Fill(out);
  return out;
}
}  // namespace

std::vector<uint8_t> TextLike(size_t size, uint32_t seed) { return Make(DataKind::kText, size, seed); }
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) { return Make(DataKind::kRandom, size, seed); }
std::vector<uint8_t> Runs(size_t size, uint32_t seed) { return Make(DataKind::kRuns, size, seed); }
std::vector<uint8_t> Mixed(size_t size, uint32_t seed) { return Make(DataKind::kMixed, size, seed); }

}  // namespace tolmera::engine::testing
