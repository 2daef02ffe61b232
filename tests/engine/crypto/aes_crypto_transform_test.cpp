/*
 * Checks TAESCryptoTransform, which wraps one entry's data: the writer emits a header of salt then
 * a 2-byte verifier, encrypts in chunks and gives a 10-byte authentication code; the reader reads
 * the header, checks a password, decrypts and compares the code. WriteEntry and ReadEntry drive
 * these calls in order over one stream, and most tests build on them. The order matters:
 * ReadHeader must run before CheckPassword, and the data must be read before
 * ReadAuthenticationCode, because each consumes the stream where the last left it.
 */
#include "engine/crypto/aes_crypto_transform.h"

#include <gtest/gtest.h>

#include "engine/crypto/hmac.h"
#include "tests/engine/crypto/crypto_test_support.h"

namespace tolmera::engine {
namespace {

using platform::MemoryStream;
using platform::SeekOrigin;

// What the writing side produces for one entry: header, encrypted data, code.
std::vector<uint8_t> WriteEntry(uint32_t bits, const std::string& password, const std::vector<uint8_t>& plain,
                                size_t chunk) {
  // The extra-field test shows 2 and 8 in the field's bytes.
  TAESCryptoTransform writer(bits, 2, 8);
  writer.SetTransformMode(tmEncrypt);
  writer.SetPassword(password);
  std::vector<uint8_t> entry = writer.GetHeader();
  EXPECT_EQ(entry.size(), static_cast<size_t>(writer.GetHeaderSize()));
  const size_t start = entry.size();
  entry.resize(start + plain.size());
  // EncryptBuffer takes separate source and destination offsets; start + done puts the ciphertext
  // after the header, and min trims the last chunk when chunk does not divide the length.
  for (size_t done = 0; done < plain.size(); done += chunk) {
    writer.EncryptBuffer(plain.data(), done, std::min(chunk, plain.size() - done), entry.data(), start + done);
  }
  const auto code = writer.GetAuthenticationCode();
  EXPECT_EQ(code.size(), 10u);
  entry.insert(entry.end(), code.begin(), code.end());
  return entry;
}

struct ReadResult {
  bool passwordAccepted = false;
  std::vector<uint8_t> plain;
  // Starts true, so a result returned after a rejected password also reports failed
  // authentication.
  bool authenticationFailed = true;
};

// The reading side in the pipeline's order; `chunk` sizes the DecryptBuffer calls.
ReadResult ReadEntry(uint32_t bits, const std::string& password, const std::vector<uint8_t>& entry, size_t chunk) {
  ReadResult result;
  TAESCryptoTransform reader(bits);
  reader.SetTransformMode(tmDecrypt);
  reader.SetPassword(password);
  MemoryStream stream(entry);
  reader.ReadHeader(stream);
  result.passwordAccepted = reader.CheckPassword(password);
  // On rejection plain stays empty and nothing more is read.
  if (!result.passwordAccepted) return result;
  // For 300 bytes at 128 bits: 320 - 10 - 10 = 300. A truncated entry can make this negative,
  // hence the clamp to 0.
  const int64_t dataLength =
      static_cast<int64_t>(entry.size()) - reader.GetHeaderSize() - reader.GetAuthenticationCodeSize();
  result.plain.resize(static_cast<size_t>(std::max<int64_t>(dataLength, 0)));
  // Leaves the stream at the code for ReadAuthenticationCode.
  stream.ReadBuffer(result.plain.data(), result.plain.size());
  for (size_t done = 0; done < result.plain.size(); done += chunk) {
    reader.DecryptBuffer(result.plain.data() + done, std::min(chunk, result.plain.size() - done));
  }
  reader.ReadAuthenticationCode(stream);
  // Given nullptr and 0, it compares against the code read from the stream.
  result.authenticationFailed = reader.AuthenticationFailed(nullptr, 0);
  return result;
}

struct Strength {
  uint32_t bits;
  int headerSize;
  uint8_t strengthByte;
};

// Header sizes are salt (half the key length: 8, 12, 16) plus 2 verifier bytes: 10, 14, 18.
const Strength kStrengths[] = {{128, 10, 1}, {192, 14, 2}, {256, 18, 3}};

TEST(AesTransform, SizesAndExtraFieldPerStrength) {
  for (const auto& s : kStrengths) {
    TAESCryptoTransform transform(s.bits, 2, 8);
    EXPECT_EQ(transform.GetHeaderSize(), s.headerSize);
    EXPECT_EQ(transform.GetAuthenticationCodeSize(), 10);
    const TZFExtraBlock field = transform.GetExtraField();
    EXPECT_EQ(field.HeaderID, 0x9901);
    EXPECT_EQ(field.DataSize(), 7);
    // Of the seven data bytes, only the one taken from the table differs between strengths.
    EXPECT_EQ(field.Data, (std::vector<uint8_t>{0x02, 0x00, 'A', 'E', s.strengthByte, 0x08, 0x00}));
  }
}

class AesTransformRoundTrip : public test::BothPaths {};

// Every strength, empty and odd-sized data, written and read in different
// chunkings: the same bytes and a matching code.
TEST_P(AesTransformRoundTrip, WrittenEntryReadsBack) {
  std::mt19937 random(17);
  for (const auto& s : kStrengths) {
    for (size_t length : {0u, 1u, 16u, 1000u, 70000u}) {
      const auto plain = test::RandomBytes(random, length);
      // 4099 is not a multiple of 16, so encrypt calls end mid-block.
      const auto entry = WriteEntry(s.bits, "secret", plain, 4099);
      // For example 1000 bytes at 256 bits: 1000 + 18 + 10 = 1028.
      ASSERT_EQ(entry.size(), length + static_cast<size_t>(s.headerSize) + 10);
      for (size_t chunk : {1u, 13u, 65536u}) {
        // Byte-by-byte reading is skipped for 70000 bytes to keep run time down.
        if (chunk == 1 && length > 1000) continue;
        const ReadResult read = ReadEntry(s.bits, "secret", entry, chunk);
        ASSERT_TRUE(read.passwordAccepted);
        EXPECT_EQ(read.plain, plain) << s.bits << " bits, " << length << " bytes, chunk " << chunk;
        EXPECT_FALSE(read.authenticationFailed) << s.bits << " bits, " << length << " bytes, chunk " << chunk;
      }
    }
  }
}

TOLMERA_BOTH_PATHS(AesTransformRoundTrip);

// An entry with no data: its code is the MAC of nothing under the MAC key.
TEST(AesTransform, EmptyDataCodeIsMacOfNothing) {
  TAESCryptoTransform writer(256);
  writer.SetPassword("pw");
  // Called without any EncryptBuffer, so the MAC covers no data.
  const auto code = writer.GetAuthenticationCode();
  const auto header = writer.GetHeader();
  // The MAC key is the second key-length run of the derived material.
  const std::vector<uint8_t> salt(header.begin(), header.begin() + 16);
  // 1000 iterations; 66 bytes = 32 encryption key + 32 MAC key + 2 verifier.
  const auto material = TPBKDF2("pw", 1000, 16, salt.data()).DeriveKey(66);
  THmac mac(*FindHash("SHA1"), material.data() + 32, 32);
  uint8_t full[20];
  // Finish with no Update gives the MAC of an empty message.
  mac.Finish(full);
  EXPECT_EQ(code, std::vector<uint8_t>(full, full + 10));
  EXPECT_EQ(writer.GetEncryptionKey(), std::vector<uint8_t>(material.begin(), material.begin() + 32));
  // The header bytes after the 16-byte salt equal the last two derived bytes.
  EXPECT_EQ(std::vector<uint8_t>(header.begin() + 16, header.end()),
            std::vector<uint8_t>(material.begin() + 64, material.end()));
}

TEST(AesTransform, AlteredDataOrCodeFailsAuthentication) {
  std::mt19937 random(23);
  const auto plain = test::RandomBytes(random, 300);
  const auto entry = WriteEntry(128, "secret", plain, 300);
  // At 128 bits: 10 is the first data byte, 150 a middle one, 309 the last data byte (10 + 300 -
  // 1), and the final byte lies in the code. The header is untouched, so the password still
  // passes.
  for (size_t at : {size_t{10}, size_t{150}, size_t{309}, entry.size() - 1}) {
    auto damaged = entry;
    damaged[at] ^= 0x01;
    const ReadResult read = ReadEntry(128, "secret", damaged, 64);
    ASSERT_TRUE(read.passwordAccepted);
    EXPECT_TRUE(read.authenticationFailed) << "byte " << at;
  }
}

// The pipeline's password loop: a wrong password fails the check; the new
// password set by the event is used for both the check and the keys, with
// the salt read from the entry.
TEST(AesTransform, PasswordGivenAfterFailedAttemptIsUsedForCheckAndKeys) {
  const auto plain = test::Bytes("the entry's data");
  // A salt under which "wrong" passes the 2-byte verifier (1 in 65,536) is drawn again.
  std::vector<uint8_t> entry;
  do {
    // Each WriteEntry draws a new salt, so the loop ends once the verifier rejects "wrong".
    entry = WriteEntry(192, "right", plain, 64);
  } while (ReadEntry(192, "wrong", entry, 64).passwordAccepted);
  TAESCryptoTransform reader(192);
  reader.SetTransformMode(tmDecrypt);
  reader.SetPassword("wrong");
  MemoryStream stream(entry);
  reader.ReadHeader(stream);
  EXPECT_FALSE(reader.CheckPassword("wrong"));

  reader.SetPassword("right");
  EXPECT_EQ(reader.GetPassword(), "right");
  // The header is read again after the new password is set, before the check that must pass.
  stream.Seek(0, SeekOrigin::Begin);
  reader.ReadHeader(stream);
  ASSERT_TRUE(reader.CheckPassword("right"));
  // A later check with another password changes nothing.
  EXPECT_FALSE(reader.CheckPassword("wrong"));

  // After the second ReadHeader the stream sits at the first data byte.
  std::vector<uint8_t> data(plain.size());
  stream.ReadBuffer(data.data(), data.size());
  reader.DecryptBuffer(data.data(), data.size());
  EXPECT_EQ(data, plain);
  reader.ReadAuthenticationCode(stream);
  EXPECT_FALSE(reader.AuthenticationFailed(nullptr, 0));
}

TEST(AesTransform, DataAreaShorterThanHeaderFailsTheCheckWithoutError) {
  // An empty-data entry is 18 + 10 = 28 bytes; keeping 0, 5 or 17 cuts it short of the 18-byte
  // header.
  const auto entry = WriteEntry(256, "pw", {}, 1);
  for (size_t keep : {0u, 5u, 17u}) {
    TAESCryptoTransform reader(256);
    reader.SetTransformMode(tmDecrypt);
    reader.SetPassword("pw");
    MemoryStream stream(std::vector<uint8_t>(entry.begin(), entry.begin() + static_cast<ptrdiff_t>(keep)));
    reader.ReadHeader(stream);
    EXPECT_FALSE(reader.CheckPassword("pw")) << keep;
    reader.ReadAuthenticationCode(stream);
    EXPECT_TRUE(reader.AuthenticationFailed(nullptr, 0)) << keep;
  }
}

TEST(AesTransform, WritingAlwaysMakesAFreshSalt) {
  TAESCryptoTransform writer(128);
  writer.SetTransformMode(tmEncrypt);
  writer.SetPassword("pw");
  const auto first = writer.GetHeader();
  writer.SetPassword("pw");
  // The second SetPassword produces a different header, since the salt is drawn again.
  EXPECT_NE(writer.GetHeader(), first);
}

TEST(AesTransform, DecryptingBeforeAnyKeyRaisesCipherError) {
  TAESCryptoTransform transform(128);
  uint8_t data[4] = {};
  // No password has been set yet, so there is no key.
  EXPECT_THROW(transform.DecryptBuffer(data, sizeof data), ECipherError);
  transform.SetPassword("pw");
  // ClearState drops the key and the password, which GetPassword then shows as empty.
  transform.ClearState();
  EXPECT_THROW(transform.DecryptBuffer(data, sizeof data), ECipherError);
  EXPECT_EQ(transform.GetPassword(), "");
}

}  // namespace
}  // namespace tolmera::engine
