// Where an executable's data ends: its image, and a certificate table
// appended by signing.
#include <gtest/gtest.h>

#include "engine/format/pe_image.h"
#include "platform/stream.h"
#include "tests/support/pe_image_fixture.h"

namespace tolmera::engine {
namespace {

using platform::MemoryStream;

using testing::kFixtureImageEnd;
using testing::kFixtureOptionalAt;
using testing::kFixtureOptionalSize;

// Offsets and image end come from the shared fixture, so these tests and the fixture agree on one
// layout.
constexpr size_t kOptionalAt = kFixtureOptionalAt;
constexpr size_t kOptionalSize = kFixtureOptionalSize;
constexpr uint32_t kImageEnd = kFixtureImageEnd;

// Writes a little-endian 32-bit value at a byte offset, used to rewrite header fields in place.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { testing::PutLe32(bytes, at, value); }

// A PE32+ image of one section ending at 1024, then `appended` bytes, then a
// certificate table of `certificateSize` bytes named by the security directory.
std::vector<uint8_t> SignedImage(size_t appended, uint32_t certificateSize) {
  return testing::SignedPeImage(std::vector<uint8_t>(appended, 0), certificateSize);
}

// In the PE32+ optional header, the checksum lies 64 bytes in and the security directory 144 bytes
// in. The certificate table starts right after the appended bytes.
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

// DataEnd stops at the certificate table only when the directory names a table that starts at or
// after the image end and ends exactly at the file's end. In every other case it returns the whole
// file size.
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
  // The security directory now points at 512, inside the 1024-byte image, with a size reaching the
  // file's end. The table is rejected for lying inside the image.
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

// Cuts inside the DOS header, before the optional header ends, and past it. Each must make
// ReadPeImage return nothing instead of reading beyond the bytes present.
TEST(PeImage, HeadersCutShortAreNoImage) {
  auto image = SignedImage(0, 0);
  for (size_t cut : {size_t{2}, size_t{70}, kOptionalAt + 100, kOptionalAt + kOptionalSize + 20}) {
    MemoryStream file(std::vector<uint8_t>(image.begin(), image.begin() + cut));
    EXPECT_FALSE(ReadPeImage(file)) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace tolmera::engine
