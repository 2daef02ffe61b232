// Entries compressed by another deflater than ours: what our own writer and
// reader could get wrong the same way does not hide here.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/codec/inflater.h"
#include "platform/byte_reader.h"
#include "tests/engine/codec/codec_test_support.h"

namespace tolmera::engine {
namespace {

constexpr uint8_t kArchive[] = {
#include "info_zip_lines.inc"
};

// The text both entries hold (the awk line of fixtures/README.md).
std::vector<uint8_t> ExpectedText() {
  std::string text;
  char line[96];
  for (int i = 1; i <= 1500; ++i) {
    std::snprintf(line, sizeof line, "line %d: the quick brown fox jumps over %d lazy dogs\n", i, i * 7 % 1000);
    text += line;
  }
  return {text.begin(), text.end()};
}

struct LocalEntry {
  std::string name;
  uint16_t method;
  uint32_t crc;
  uint32_t uncompressed_size;
  std::span<const uint8_t> data;
};

// Walks the local headers at the start of the archive.
std::vector<LocalEntry> LocalEntries(std::span<const uint8_t> archive) {
  std::vector<LocalEntry> entries;
  platform::ByteReader reader(archive);
  while (reader.remaining() >= 30) {
    platform::ByteReader header = reader.sub(30);
    if (header.u32() != 0x04034b50) break;
    header.skip(4);  // version needed, flags
    LocalEntry entry;
    entry.method = header.u16();
    header.skip(4);  // time, date
    entry.crc = header.u32();
    const uint32_t compressed_size = header.u32();
    entry.uncompressed_size = header.u32();
    const uint16_t name_length = header.u16();
    const uint16_t extra_length = header.u16();
    const auto name = reader.bytes(name_length);
    entry.name.assign(name.begin(), name.end());
    reader.skip(extra_length);
    entry.data = reader.bytes(compressed_size);
    if (!header.ok() || !reader.ok()) break;
    entries.push_back(entry);
  }
  return entries;
}

TEST(InflateInfoZip, DecodesEveryEntryOfTheArchive) {
  const std::vector<uint8_t> text = ExpectedText();
  const std::vector<LocalEntry> entries = LocalEntries(kArchive);
  ASSERT_EQ(entries.size(), 2u);
  for (const LocalEntry& entry : entries) {
    SCOPED_TRACE(entry.name);
    ASSERT_EQ(entry.method, 8);
    ASSERT_EQ(entry.uncompressed_size, text.size());
    ASSERT_EQ(entry.crc, crc32(0, text.data(), static_cast<uInt>(text.size())));
    for (size_t feed_size : {kCodecChunkSize, size_t{1}}) {
      const testing::InflateOutcome out = testing::InflateInPieces(entry.data, feed_size, 4096);
      EXPECT_EQ(out.last, irNeedInput);
      EXPECT_EQ(out.total_in, entry.data.size());
      EXPECT_TRUE(out.bytes == text);
    }
  }
}

}  // namespace
}  // namespace tolmera::engine
