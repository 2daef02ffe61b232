// The extra area and the blocks the engine interprets: the walk, ZIP64,
// AES, the engine's Unicode name block and the common Unicode path block.
// Damaged blocks are cut or ignored, never read past.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/format/aes_block.h"
#include "engine/format/entry_description.h"
#include "engine/format/extra_area.h"
#include "engine/format/unicode_extended_info.h"
#include "engine/format/unicode_path_block.h"
#include "engine/format/zip64_block.h"
#include "tests/support/zip_writer.h"

namespace tolmera::engine {
namespace {

using test::Bytes;
using Blocks = std::vector<TZFExtraBlock>;

// Each block is a little-endian 16-bit id and a 16-bit size, then that many data bytes. A size
// that runs past the area keeps only the bytes that remain. Fewer than four trailing bytes cannot
// hold a block head and are dropped: in the 3-byte case, 01 00 00 00 is an empty block 1 and 02 00
// 07 is left over.
TEST(ExtraAreaTest, SplitsCutsAndDropsFragments) {
  struct Case {
    const char* what;
    std::vector<uint8_t> area;
    Blocks blocks;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"two blocks, the second empty",
       {0x01, 0x00, 0x02, 0x00, 0xAA, 0xBB, 0x34, 0x12, 0x00, 0x00},
       {{0x0001, {0xAA, 0xBB}}, {0x1234, {}}}},
      {"size past the area is cut", {0x01, 0x00, 0x05, 0x00, 0xAA, 0xBB}, {{0x0001, {0xAA, 0xBB}}}},
      {"size 0xFFFF with no data", {0x4E, 0x55, 0xFF, 0xFF}, {{0x554E, {}}}},
      {"1-byte fragment dropped", {0x01, 0x00, 0x01, 0x00, 0xAA, 0x99}, {{0x0001, {0xAA}}}},
      {"3-byte fragment dropped", {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x07}, {{0x0001, {}}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseExtraArea(c.area), c.blocks) << c.what;
  }
}

// Round trip: what AppendExtraBlock writes, ParseExtraArea must split back into the same blocks.
TEST(ExtraAreaTest, WriterMakesWhatTheWalkReads) {
  std::vector<uint8_t> area;
  AppendExtraBlock(area, 0x9901, Bytes("AE"));
  AppendExtraBlock(area, 0x0001, {});
  // Id and size are stored low byte first, so 0x9901 becomes 01 99 and size 2 becomes 02 00.
  EXPECT_EQ(area, (std::vector<uint8_t>{0x01, 0x99, 0x02, 0x00, 'A', 'E', 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(ParseExtraArea(area), (Blocks{{0x9901, Bytes("AE")}, {0x0001, {}}}));
  // 0x10000 data bytes do not fit the 16-bit size field, so appending throws instead of wrapping
  // to size 0.
  EXPECT_THROW(AppendExtraBlock(area, 1, std::vector<uint8_t>(0x10000)), std::length_error);
}

// Values sit in a fixed order: uncompressed, compressed, offset (8 bytes each), then disk (4
// bytes). Only fields marked in the header take a slot. So with only CompressedSize marked, the
// first u64 (7) lands in the compressed slot. The first member of TZFZip64Values records that a
// block was seen, even when no value is taken.
TEST(Zip64BlockTest, TakesOnlyMarkedValuesThatFit) {
  const TZFZip64Markers all{true, true, true, true};
  const TZFZip64Markers none{};
  struct Case {
    const char* what;
    TZFZip64Markers markers;
    std::vector<uint8_t> data;
    TZFZip64Values values;
  };
  // In the 5-byte case, the first u64 would need 8 bytes, so nothing is read. The disk value {03
  // 00 05 00} keeps only its low 16 bits, 3.
  const Case cases[] = {
      {"all four", all, Zip64BlockData(1, 2, 3, 4), {true, 1, 2, 3, 4}},
      {"compressed only: the first u64 is the compressed size",
       {.CompressedSize = true}, Zip64BlockData(7, std::nullopt, std::nullopt, std::nullopt),
       {true, 0, 7, 0, 0}},
      {"offset and disk only", {.HeaderOffset = true, .StartDisk = true},
       Zip64BlockData(9, std::nullopt, std::nullopt, 2), {true, 0, 0, 9, 2}},
      {"block present, nothing marked", none, Zip64BlockData(1, 2, 3, 4), {true, 0, 0, 0, 0}},
      {"missing fields are not taken", all, Zip64BlockData(5, std::nullopt, std::nullopt, std::nullopt),
       {true, 5, 0, 0, 0}},
      {"a value that starts inside but does not fit", all, {1, 2, 3, 4, 5}, {true, 0, 0, 0, 0}},
      {"disk takes the low 16 bits", {.StartDisk = true}, {0x03, 0x00, 0x05, 0x00}, {true, 0, 0, 0, 3}},
      {"disk with one byte left", {.StartDisk = true}, {0x03}, {true, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TZFZip64Values values;
    // A fresh TZFZip64Values each pass, so every zero in an expectation means "not taken" rather
    // than left over from the previous case.
    ReadZip64Block(c.data, c.markers, values);
    EXPECT_EQ(values, c.values) << c.what;
  }
}

// A marker is set only where the header field is all ones: 0xFFFFFFFF for sizes and offset, 0xFFFF
// for the disk. The local header has no offset or disk field to mark.
TEST(Zip64BlockTest, MarkersFollowTheAllOnesFields) {
  TZFCentralDirHeader central{.CompressedSize = 0xFFFFFFFF, .StartDisk = 0xFFFF};
  const auto m = Zip64MarkersOf(central);
  EXPECT_TRUE(m.CompressedSize && m.StartDisk);
  EXPECT_FALSE(m.UncompressedSize || m.HeaderOffset);
  const auto local = Zip64MarkersOf(TZFLocalFileHeader{.UncompressedSize = 0xFFFFFFFF});
  EXPECT_TRUE(local.UncompressedSize);
  EXPECT_FALSE(local.CompressedSize || local.HeaderOffset || local.StartDisk);
}

// A ZIP64 block in an entry whose header values are all normal changes no
// value but marks the entry.
TEST(Zip64BlockTest, BlockWithNormalHeaderOnlyMarksTheEntry) {
  // The block carries values, but neither header size is all ones, so no slot is marked. The entry
  // gets the presence flag and zeros.
  std::vector<uint8_t> area;
  AppendExtraBlock(area, kZip64ExtraId, Zip64BlockData(100, 50, 1000, std::nullopt));
  const auto entry = DescribeEntry(TZFCentralDirHeader{.CompressedSize = 50, .UncompressedSize = 100},
                                   Bytes("a"), area, true);
  EXPECT_EQ(entry.Zip64, (TZFZip64Values{true, 0, 0, 0, 0}));
}

// Data part of an AES block with fixed vendor fields; only the key strength and the real method
// vary per case.
std::vector<uint8_t> AesData(uint8_t keyStrength, uint16_t method) {
  std::vector<uint8_t> data;
  AppendRecord(data, TZFAesBlock{.VendorVersion = 2, .VendorID = 0x4541, .KeyStrength = keyStrength,
                                 .Method = method});
  return data;
}

// Strengths 1, 2 and 3 pick the three AES ciphers. Any other strength leaves the classic cipher
// but still replaces the working method. With VersionNeeded 0x4114 the block is not read, and the
// header's method stays.
TEST(AesBlockTest, SetsCipherAndMethodBelowVersion4114) {
  struct Case {
    const char* what;
    uint16_t versionNeeded;
    std::vector<uint8_t> data;
    TZFCryptoAlgorithm cipher;
    uint16_t method;
  };
  // One byte short of the full record, so the block is too small to read and is ignored.
  const auto shortBlock = [] {
    auto d = AesData(3, 8);
    d.pop_back();
    return d;
  }();
  const Case cases[] = {
      {"AES-128", 51, AesData(1, 8), caAES_128, 8},
      {"AES-192", 51, AesData(2, 0), caAES_192, 0},
      {"AES-256", 51, AesData(3, 8), caAES_256, 8},
      {"unknown strength keeps the cipher, takes the method", 51, AesData(4, 8), caPkzipClassic, 8},
      {"version 0x4114 ignores the block", 0x4114, AesData(3, 8), caPkzipClassic, kMethodAes},
      {"6-byte block is ignored", 51, shortBlock, caPkzipClassic, kMethodAes},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> area;
    AppendExtraBlock(area, kAesExtraId, c.data);
    const auto entry = DescribeEntry(
        TZFCentralDirHeader{.VersionNeeded = c.versionNeeded, .Flags = kFlagEncrypted, .Method = kMethodAes},
        Bytes("a"), area, true);
    EXPECT_EQ(entry.Cipher, c.cipher) << c.what;
    EXPECT_EQ(entry.WorkingMethod, c.method) << c.what;
  }
}

// The unit count is written as given, not taken from the name. This lets cases claim more units
// than the data holds.
std::vector<uint8_t> NucxData(uint32_t signature, uint32_t units, std::u16string_view name) {
  std::vector<uint8_t> data;
  for (const uint32_t v : {signature, units}) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  for (const char16_t c : name) data.push_back(c & 0xFF), data.push_back(c >> 8);
  return data;
}

// The layout is a 4-byte signature, a 4-byte unit count N, then N UTF-16 units. Parse fails when
// the signature differs or when 2N bytes do not fit after the count. N = 0x80000001 would wrap 2N
// to 2 in 32 bits, so the length check must not overflow.
TEST(UnicodeExtendedInfoTest, ParsesWellFormedBlocksOnly) {
  constexpr uint32_t kNucx = TUnicodeExtendedInfo::kBlockSignature;
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    bool ok;
    std::u16string name;
  };
  auto withTail = NucxData(kNucx, 2, u"Ωμ");
  withTail.push_back(0x7F);
  const Case cases[] = {
      {"Greek name", NucxData(kNucx, 4, u"Αλφα"), true, u"Αλφα"},
      {"empty name", NucxData(kNucx, 0, u""), true, u""},
      {"bytes after the name are ignored", withTail, true, u"Ωμ"},
      {"a zero unit ends the name", NucxData(kNucx, 3, std::u16string(u"a\0b", 3)), true, u"a"},
      {"wrong signature", NucxData(0x5943554E, 1, u"x"), false, u""},
      {"N past the block", NucxData(kNucx, 5, u"abcd"), false, u""},
      {"N so large that 2N overflows 32 bits", NucxData(kNucx, 0x80000001, u"ab"), false, u""},
      {"no room for N", {0x4E, 0x55, 0x43, 0x58, 0x01}, false, u""},
  };
  for (const auto& c : cases) {
    // A new info per case. Failed parses are expected to leave UnicodeName empty.
    TUnicodeExtendedInfo info;
    EXPECT_EQ(info.Parse(c.data), c.ok) << c.what;
    EXPECT_EQ(info.UnicodeName, c.name) << c.what;
  }
}

// 8 header bytes plus 2 per unit: 8 + 2 × 14 = 36.
TEST(UnicodeExtendedInfoTest, WritesNucxLengthAndUtf16) {
  EXPECT_EQ(TUnicodeExtendedInfo::BlockData(u"ab"),
            (std::vector<uint8_t>{'N', 'U', 'C', 'X', 2, 0, 0, 0, 'a', 0, 'b', 0}));
  // A 14-character name makes a 36-byte data part.
  EXPECT_EQ(TUnicodeExtendedInfo::BlockData(u"fourteen chars").size(), 36u);
}

// Layout: version byte, CRC-32 of the header name bytes, then UTF-8. The name is used only for
// version 1 with a matching CRC; otherwise the result is nullopt, and the header bytes stay in
// charge.
TEST(UnicodePathBlockTest, CountsOnlyWhileTheCrcMatches) {
  const auto header = Bytes("Arger.txt");
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    std::optional<std::u16string> name;
  };
  auto version2 = UnicodePathBlockData(u"Ärger.txt", header);
  version2[0] = 2;
  auto withZero = UnicodePathBlockData(u"Ärger.txt", header);
  // Index 7 is just after the version (1), the CRC (4) and the two UTF-8 bytes of Ä. The zero cuts
  // the name to "Ä".
  withZero.insert(withZero.begin() + 7, 0);
  const Case cases[] = {
      {"matching CRC", UnicodePathBlockData(u"Ärger.txt", header), u"Ärger.txt"},
      {"CRC of another name", UnicodePathBlockData(u"Ärger.txt", Bytes("Arger.bak")), std::nullopt},
      {"version 2", version2, std::nullopt},
      {"shorter than version and CRC", {1, 0, 0, 0}, std::nullopt},
      {"a zero byte ends the name", withZero, u"Ä"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadUnicodePathName(c.data, header), c.name) << c.what;
  }
  // Layout: version, CRC-32 of the header bytes, UTF-8.
  EXPECT_EQ(UnicodePathBlockData(u"é", Bytes("e")),
            (std::vector<uint8_t>{1, 0x5A, 0x7A, 0xDA, 0xEF, 0xC3, 0xA9}));
}

}  // namespace
}  // namespace tolmera::engine
