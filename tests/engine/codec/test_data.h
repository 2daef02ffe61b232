// Deterministic data of the three kinds an archive meets: words and numbers
// (compresses a few times), random bytes (does not compress), runs of
// repeated bytes (compresses hundreds of times), and the three interleaved in
// segments of up to 256 KiB. The same seed gives the same bytes everywhere.
// Shared by the codec tests and the inflate benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolmera::engine::testing {

enum class DataKind { kText, kRandom, kRuns, kMixed };

// An endless stream of one kind of data, handed out piece by piece.
class TestDataSource {
 public:
  TestDataSource(DataKind kind, uint32_t seed);
  void Fill(std::span<uint8_t> out);

 private:
  uint32_t Next();
  void NextSegment();
  uint8_t NextByte();

  DataKind kind_;
  uint32_t state_;
  DataKind segment_kind_;
  size_t segment_left_ = 0;
  std::string word_;
  size_t word_at_ = 0;
  size_t run_left_ = 0;
  uint8_t run_byte_ = 0;
};

std::vector<uint8_t> TextLike(size_t size, uint32_t seed = 1);
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed = 2);
std::vector<uint8_t> Runs(size_t size, uint32_t seed = 3);
std::vector<uint8_t> Mixed(size_t size, uint32_t seed = 4);

}  // namespace tolmera::engine::testing
