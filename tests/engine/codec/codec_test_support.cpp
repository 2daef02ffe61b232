#include "tests/engine/codec/codec_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/codec/deflater.h"

namespace tolmera::engine::testing {

namespace {

// xorshift32: the same sequence on every platform.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  uint32_t Below(uint32_t limit) { return Next() % limit; }

 private:
  uint32_t state_;
};

void AppendText(std::vector<uint8_t>& out, size_t size, Random& random) {
  static const char* const kWords[] = {"archive", "entry", "folder", "the", "of", "and",
                                       "setup",   "file",  "wizard", "to",  "is", "data"};
  while (out.size() < size) {
    std::string word = kWords[random.Below(std::size(kWords))];
    if (random.Below(8) == 0) word = std::to_string(random.Below(100000));
    word += random.Below(12) == 0 ? '\n' : ' ';
    out.insert(out.end(), word.begin(), word.end());
  }
  out.resize(size);
}

void AppendRandom(std::vector<uint8_t>& out, size_t size, Random& random) {
  while (out.size() < size) out.push_back(static_cast<uint8_t>(random.Next() >> 24));
}

void AppendRuns(std::vector<uint8_t>& out, size_t size, Random& random) {
  while (out.size() < size) {
    const size_t run = std::min<size_t>(1 + random.Below(64 * 1024), size - out.size());
    out.insert(out.end(), run, static_cast<uint8_t>(random.Next()));
  }
}

}  // namespace

std::vector<uint8_t> TextLike(size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> out;
  AppendText(out, size, random);
  return out;
}

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> out;
  AppendRandom(out, size, random);
  return out;
}

std::vector<uint8_t> Runs(size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> out;
  AppendRuns(out, size, random);
  return out;
}

std::vector<uint8_t> Mixed(size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    const size_t end = std::min<size_t>(out.size() + 1 + random.Below(256 * 1024), size);
    switch (random.Below(3)) {
      case 0: AppendText(out, end, random); break;
      case 1: AppendRandom(out, end, random); break;
      default: AppendRuns(out, end, random); break;
    }
  }
  return out;
}

std::vector<uint8_t> DeflateRaw(std::span<const uint8_t> data, unsigned mode) {
  TZFDeflater deflater(mode);
  const size_t block_size = DeflateBlockSize(mode);
  std::vector<uint8_t> out;
  size_t offset = 0;
  do {
    const size_t length = std::min(block_size, data.size() - offset);
    const auto block = deflater.DeflateChunk(data.subspan(offset, length), offset + length == data.size());
    out.insert(out.end(), block.begin(), block.end());
    offset += length;
  } while (offset < data.size());
  return out;
}

InflateOutcome InflateInPieces(std::span<const uint8_t> data, size_t feed_size, size_t output_size) {
  TZFInflater inflater;
  std::vector<uint8_t> output(output_size);
  InflateOutcome outcome{{}, irNeedInput, 0, 0, 0};
  size_t offset = 0;
  do {
    const size_t length = std::min(feed_size, data.size() - offset);
    inflater.Feed(data.subspan(offset, length));
    offset += length;
    int idle = 0;
    for (;;) {
      const uint64_t in_before = inflater.TotalIn();
      const TZFInflateStep step = inflater.Drain(output);
      ++outcome.drains;
      outcome.bytes.insert(outcome.bytes.end(), output.begin(), output.begin() + step.produced);
      outcome.last = step.result;
      if (step.result != irMore) break;
      idle = (step.produced == 0 && inflater.TotalIn() == in_before) ? idle + 1 : 0;
      if (idle > 2) {
        ADD_FAILURE() << "Drain keeps returning irMore without progress";
        outcome.last = irDataError;
        break;
      }
    }
  } while (offset < data.size() && outcome.last == irNeedInput);
  outcome.total_in = inflater.TotalIn();
  outcome.total_out = inflater.TotalOut();
  return outcome;
}

}  // namespace tolmera::engine::testing
