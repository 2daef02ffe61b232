// The header search must find the same first position as testing every byte.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "container/header_search.h"
#include "container_test_data.h"
#include "platform/stream.h"

namespace tolmera::container {
namespace {

using platform::MemoryStream;

// A header for zero extra parts, archive name Setup.zip and a default language block.
std::vector<uint8_t> ValidHeader() {
  const auto header = TContainerHeader::Make(0, "Setup.zip", TLanguageBlock());
  return std::vector<uint8_t>(header.bytes().begin(), header.bytes().end());
}

// Searches a memory stream from `start` and returns the position of the header found, or nothing.
std::optional<int64_t> Search(std::vector<uint8_t> bytes, int64_t start) {
  MemoryStream stream(std::move(bytes));
  const auto found = FindContainerHeader(stream, start);
  if (!found) return std::nullopt;
  return found->position;
}

// The rule as stated, one byte at a time.
std::optional<int64_t> ReferenceSearch(const std::vector<uint8_t>& bytes, int64_t start) {
  for (int64_t p = start; p < static_cast<int64_t>(bytes.size()); ++p) {
    // A candidate needs kHeaderSize bytes left in the file. Once one position lacks that room, no
    // later position can have it, so the search ends there.
    if (p + static_cast<int64_t>(kHeaderSize) > static_cast<int64_t>(bytes.size())) return std::nullopt;
    if (TContainerHeader::IsValidHeaderStart(bytes.data() + p)) return p;
  }
  return std::nullopt;
}

// Writes the header at `at`, first growing the file when the header would run past the end; the
// bytes added by resize are zero.
void Place(std::vector<uint8_t>& file, size_t at, const std::vector<uint8_t>& header) {
  if (file.size() < at + header.size()) file.resize(at + header.size());
  std::copy(header.begin(), header.end(), file.begin() + at);
}

struct Case {
  const char* name;
  std::function<void(std::vector<uint8_t>& header)> change;  // applied to the header placed at 5000
  std::optional<int64_t> expected;
};

// Only the header's start is tested. Byte 7 may hold anything, but the version, its length byte,
// the signature and the marker must all match.
TEST(FindContainerHeader, HeaderTestsAsTheFormatDefinesThem) {
  const Case cases[] = {
      {"valid", [](auto&) {}, 5000},
      {"any value in byte 7", [](auto& h) { h[7] = 'x'; }, 5000},
      {"version 1.1", [](auto& h) { h[6] = '1'; }, std::nullopt},
      {"version with length byte 4", [](auto& h) { h[3] = 4; h[7] = '0'; }, std::nullopt},
      {"zero in the signature", [](auto& h) { h[1] = 0; }, std::nullopt},
      {"zero in the marker", [](auto& h) { h[19] = 0; }, std::nullopt},
      {"other marker", [](auto& h) { h[10] = 'X'; }, std::nullopt},
  };
  for (const Case& c : cases) {
    auto header = ValidHeader();
    c.change(header);
    // The 5000 'q' bytes before the header repeat the signature's first character, giving many
    // false starts to skip. The 100 zero bytes after it leave room behind the header.
    std::vector<uint8_t> file(5000, 'q');
    Place(file, 5000, header);
    file.resize(file.size() + 100, 0);
    EXPECT_EQ(Search(file, 1000), c.expected) << c.name;
  }
}

// The search includes the start position itself and returns the nearest header at or after it; a
// header before the start is ignored.
TEST(FindContainerHeader, StartPositionAndOrder) {
  std::vector<uint8_t> file(1000, 0);
  Place(file, 1000, ValidHeader());
  Place(file, 30000, ValidHeader());
  EXPECT_EQ(Search(file, 1000), 1000) << "a header exactly at the start position";
  EXPECT_EQ(Search(file, 1001), 30000) << "the nearer of two headers after the start";
  EXPECT_EQ(Search(file, 30001), std::nullopt) << "a header before the start is not found";
}

// A header missing its final byte at the end of the file is not a match. Restoring that byte makes
// it found at 100.
TEST(FindContainerHeader, HeaderCutShortByTheEndIsNoMatch) {
  std::vector<uint8_t> file(100, 0);
  Place(file, 100, ValidHeader());
  file.resize(file.size() - 1);
  EXPECT_EQ(Search(file, 0), std::nullopt);
  file.push_back(0);
  EXPECT_EQ(Search(file, 0), 100);
}

TEST(FindContainerHeader, AgreesWithTheByteByByteRuleAcrossReadWindows) {
  // Headers and decoys (signature and marker without version, signature alone)
  // around the 1 MiB window edges.
  std::mt19937 random(7);
  const auto header = ValidHeader();
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> file(3 * (1 << 20), 0);
    // About one byte in four is a 'q', so possible signature starts are common.
    for (auto& b : file) b = static_cast<uint8_t>(random() % 4 == 0 ? 'q' : random());
    // Positions within 25 bytes of the 1 MiB and 2 MiB boundaries.
    const auto edge = [&] { return static_cast<size_t>((1 << 20) * (1 + random() % 2)) - 25 + random() % 50; };
    for (int decoy = 0; decoy < 20; ++decoy) {
      auto fake = header;
      // Flipping bit 5 in one of bytes 3 to 6 (the length byte or the version) leaves a decoy that
      // matches the rest of the header's first 24 bytes.
      fake[3 + random() % 4] ^= 0x20;
      std::copy(fake.begin(), fake.begin() + 24, file.begin() + edge());
    }
    // Only even rounds hold a real header; odd rounds contain decoys alone.
    if (round % 2 == 0) Place(file, edge(), header);
    const int64_t start = random() % 1000;
    ASSERT_EQ(Search(file, start), ReferenceSearch(file, start)) << "round " << round;
  }
}

TEST(ImageEndFromPeHeaders, EndOfTheLastSectionsRawData) {
  MemoryStream image(testing::MinimalPeImage(4096));
  // The end is where the last section's raw data ends: pointer 512 plus size 4096 - 512 gives
  // 4096.
  EXPECT_EQ(ImageEndFromPeHeaders(image), 4096);
  MemoryStream notAnImage(std::vector<uint8_t>(4096, 'x'));
  EXPECT_EQ(ImageEndFromPeHeaders(notAnImage), std::nullopt);
  auto badOffset = testing::MinimalPeImage(4096);
  // These bytes set the PE header offset to 0x7FFFFFF0, far past the 4096-byte image, so no end is
  // given.
  badOffset[0x3C] = 0xF0, badOffset[0x3D] = 0xFF, badOffset[0x3E] = 0xFF, badOffset[0x3F] = 0x7F;
  MemoryStream truncated(badOffset);
  EXPECT_EQ(ImageEndFromPeHeaders(truncated), std::nullopt);
}

}  // namespace
}  // namespace tolmera::container
