// Where an executable's data ends: its image, and a certificate table
// appended by signing.
#include <gtest/gtest.h>

#include "engine/format/pe_image.h"
#include "platform/stream.h"

namespace tolmera::engine {
namespace {

using platform::MemoryStream;

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

constexpr size_t kOptionalAt = 64 + 24;
constexpr size_t kOptionalSize = 240;  // PE32+ with 16 data directories
constexpr uint32_t kImageEnd = 1024;

// A PE32+ image of one section ending at 1024, then `appended` bytes, then a
// certificate table of `certificateSize` bytes named by the security directory.
std::vector<uint8_t> SignedImage(size_t appended, uint32_t certificateSize) {
  std::vector<uint8_t> bytes(kImageEnd + appended + certificateSize, 0);
  bytes[0] = 'M', bytes[1] = 'Z';
  bytes[0x3C] = 64;
  const uint8_t coff[8] = {'P', 'E', 0, 0, 0x64, 0x86, 1, 0};
  std::copy(std::begin(coff), std::end(coff), bytes.begin() + 64);
  bytes[64 + 20] = kOptionalSize;
  bytes[kOptionalAt] = 0x0B, bytes[kOptionalAt + 1] = 0x02;
  Put32(bytes, kOptionalAt + 108, 16);
  Put32(bytes, kOptionalAt + 144, static_cast<uint32_t>(kImageEnd + appended));
  Put32(bytes, kOptionalAt + 148, certificateSize);
  const size_t section = kOptionalAt + kOptionalSize;
  Put32(bytes, section + 16, kImageEnd - 512);
  Put32(bytes, section + 20, 512);
  return bytes;
}

TEST(PeImage, ReadsTheImageEndAndTheFieldsSigningRewrites) {
  MemoryStream file(SignedImage(100, 64));
  const auto image = ReadPeImage(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->imageEnd, kImageEnd);
  EXPECT_EQ(image->checksumFieldOffset, static_cast<int64_t>(kOptionalAt + 64));
  EXPECT_EQ(image->securityDirectoryOffset, static_cast<int64_t>(kOptionalAt + 144));
  EXPECT_EQ(image->certificateOffset, kImageEnd + 100);
  EXPECT_EQ(image->certificateSize, 64u);
}

TEST(PeImage, DataEndsWhereAValidCertificateTableBegins) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int64_t dataEnd;
  };
  auto pastTheEnd = SignedImage(100, 64);
  pastTheEnd.resize(pastTheEnd.size() - 1);  // a signed download cut short
  auto notAtTheEnd = SignedImage(100, 64);
  notAtTheEnd.push_back('x');                // data appended after signing
  auto insideTheImage = SignedImage(0, 64);
  Put32(insideTheImage, kOptionalAt + 144, 512);
  Put32(insideTheImage, kOptionalAt + 148, static_cast<uint32_t>(insideTheImage.size() - 512));
  const Case cases[] = {
      {"signed", SignedImage(100, 64), kImageEnd + 100},
      {"unsigned", SignedImage(100, 0), kImageEnd + 100},
      {"table past the end", pastTheEnd, static_cast<int64_t>(pastTheEnd.size())},
      {"data after the table", notAtTheEnd, static_cast<int64_t>(notAtTheEnd.size())},
      {"table inside the image", insideTheImage, static_cast<int64_t>(insideTheImage.size())},
      {"not an image", std::vector<uint8_t>(3000, 'x'), 3000},
  };
  for (const auto& c : cases) {
    MemoryStream file(c.bytes);
    EXPECT_EQ(DataEnd(file), c.dataEnd) << c.what;
  }
}

TEST(PeImage, HeadersCutShortAreNoImage) {
  auto image = SignedImage(0, 0);
  for (size_t cut : {size_t{2}, size_t{70}, kOptionalAt + 100, kOptionalAt + kOptionalSize + 20}) {
    MemoryStream file(std::vector<uint8_t>(image.begin(), image.begin() + cut));
    EXPECT_FALSE(ReadPeImage(file)) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace tolmera::engine
