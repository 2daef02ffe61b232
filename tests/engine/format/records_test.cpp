// The fixed-size records: field order against byte images cut from an
// archive made by Info-ZIP zip 3.0 (`zip -fz z64.zip h.txt`), round trips,
// truncation, and the data descriptor's four shapes.
#include "engine/format/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolmera::engine {
namespace {

// Reads two hex digits at a time and skips any space between pairs. A lone character left at the
// end is dropped by the loop condition. For example, "504b 03" gives {0x50, 0x4B, 0x03}.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

template <class Record>
void ExpectImage(const std::string& hex, const Record& expected) {
  const std::vector<uint8_t> image = Hex(hex);
  ASSERT_EQ(image.size(), Record::kSize);
  platform::ByteReader reader(image);
  const auto parsed = ReadRecord<Record>(reader);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, expected);
  // If the offset stopped short of kSize or ran past it, the reader would be out of step with
  // whatever follows the record.
  EXPECT_EQ(reader.offset(), Record::kSize);
  std::vector<uint8_t> written;
  // The record is appended to an empty vector, so the output must be the image alone.
  AppendRecord(written, expected);
  EXPECT_EQ(written, image);
}

TEST(RecordsTest, ReadAndWriteInDiskOrder) {
  // Fields are little-endian: "c37c" gives DosTime 0x7CC3 and "3000" gives ExtraLength 48. Both
  // sizes are 0xFFFFFFFF, the ZIP marker for sizes held in the ZIP64 extra block.
  ExpectImage("504b0304 2d00 0000 0800 c37c 8c5d 0088590b ffffffff ffffffff 0500 3000",
              TZFLocalFileHeader{.VersionNeeded = 45, .Method = 8, .DosTime = 0x7CC3,
                                 .DosDate = 0x5D8C, .Crc32 = 0x0B598800,
                                 .CompressedSize = 0xFFFFFFFF, .UncompressedSize = 0xFFFFFFFF,
                                 .NameLength = 5, .ExtraLength = 48});
  // After the extra length come the comment length 0, the start disk 0, internal attributes 1,
  // external attributes "0000a481" (0x81A40000) and the header offset 0.
  ExpectImage("504b0102 1e03 2d00 0000 0800 c37c 8c5d 0088590b 0b000000 ffffffff 0500 2400 0000"
              " 0000 0100 0000a481 00000000",
              TZFCentralDirHeader{.VersionMadeBy = 0x031E, .VersionNeeded = 45, .Method = 8,
                                  .DosTime = 0x7CC3, .DosDate = 0x5D8C, .Crc32 = 0x0B598800,
                                  .CompressedSize = 11, .UncompressedSize = 0xFFFFFFFF,
                                  .NameLength = 5, .ExtraLength = 36,
                                  .InternalAttributes = 1, .ExternalAttributes = 0x81A40000});
  // The image is 56 bytes. RemainingSize 44 counts what follows the signature and the size field:
  // 56 - 4 - 8 = 44.
  ExpectImage("504b0606 2c00000000000000 1e03 2d00 00000000 00000000 0100000000000000"
              " 0100000000000000 5700000000000000 5e00000000000000",
              TZFZip64EndRecord{.RemainingSize = 44, .VersionMadeBy = 0x031E, .VersionNeeded = 45,
                                .EntriesOnDisk = 1, .TotalEntries = 1, .DirectorySize = 0x57,
                                .DirectoryOffset = 0x5E});
  ExpectImage("504b0607 00000000 b500000000000000 01000000",
              TZFZip64Locator{.EndRecordOffset = 0xB5, .TotalDisks = 1});
  // DirectoryOffset is 0xFFFFFFFF, so a reader has to take the real offset, 0x5E, from the ZIP64
  // end record.
  ExpectImage("504b0506 0000 0000 0100 0100 57000000 ffffffff 0000",
              TZFEndRecord{.EntriesOnDisk = 1, .TotalEntries = 1, .DirectorySize = 0x57,
                           .DirectoryOffset = 0xFFFFFFFF});
  ExpectImage("504b0708 debd6661 0d000000 0b000000",
              TZFDataDescriptor{.Crc32 = 0x6166BDDE, .CompressedSize = 13, .UncompressedSize = 11});
}

template <class Record>
class RecordTruncationTest : public testing::Test {};
using AllRecords = testing::Types<TZFLocalFileHeader, TZFCentralDirHeader, TZFEndRecord,
                                  TZFZip64Locator, TZFZip64EndRecord, TZFDataDescriptor>;
// Runs the truncation test once for each of the six record types.
TYPED_TEST_SUITE(RecordTruncationTest, AllRecords);

// One byte short: nothing is read and nothing consumed; the reader reports failure.
TYPED_TEST(RecordTruncationTest, ShortInputGivesNoRecord) {
  // The skip leaves kSize - 1 bytes, one short of a whole record.
  const std::vector<uint8_t> bytes(TypeParam::kSize, 0xAB);
  platform::ByteReader reader(bytes);
  reader.skip(1);
  EXPECT_FALSE(ReadRecord<TypeParam>(reader).has_value());
  EXPECT_FALSE(reader.ok());
  // An offset still at 1 shows a failed read does not advance part of the way.
  EXPECT_EQ(reader.offset(), 1u);
}

TEST(RecordsTest, DataDescriptorShapes) {
  struct Case {
    TZFDescriptorForm form;
    std::string hex;
  };
  // The four forms differ in the signature (present or not) and in the size width (32 or 64 bits).
  // The compressed size 0x100000005 needs 33 bits. The 64-bit forms write 0500000001000000, while
  // the 32-bit forms write only the low half, 05000000.
  const Case cases[] = {
      {TZFDescriptorForm::kSigned32, "504b0708 44332211 05000000 07000000"},
      {TZFDescriptorForm::kUnsigned32, "44332211 05000000 07000000"},
      {TZFDescriptorForm::kSigned64, "504b0708 44332211 0500000001000000 0700000000000000"},
      {TZFDescriptorForm::kUnsigned64, "44332211 0500000001000000 0700000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    // The leading 0xEE shows the descriptor is appended after bytes already present and does not
    // replace them.
    std::vector<uint8_t> out{0xEE};
    AppendDataDescriptor(out, c.form, 0x11223344, 0x100000005, 7);
    std::vector<uint8_t> expected = Hex(c.hex);
    expected.insert(expected.begin(), 0xEE);
    EXPECT_EQ(out, expected);
    // The sizes come out as 16, 12, 24 and 20 bytes for the four forms in table order.
    EXPECT_EQ(out.size() - 1, DescriptorSize(c.form));
  }
}

}  // namespace
}  // namespace tolmera::engine
