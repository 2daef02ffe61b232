/*
 * Tests the traditional PKZIP stream cipher: key setup and the per-byte key update, the 12-byte
 * header check, encryption and decryption in any chunking, and the header writer. The keys are a
 * running state that each encrypted or decrypted byte advances. CheckPkzipHeader reads all 12
 * header bytes, decides from byte 11 alone, and leaves the keys advanced so the entry data can be
 * decrypted next with the same keys object. EncryptedEntry imitates a writer by encrypting header
 * and data in one pass, so its data is enciphered with keys that already went through the header.
 */
#include "engine/crypto/pkzip_cipher.h"

#include <gtest/gtest.h>

#include "engine/crypto/crc32.h"
#include "platform/errors.h"
#include "tests/engine/crypto/crypto_test_support.h"

namespace tolmera::engine {
namespace {

using platform::MemoryStream;

// A 12-byte header whose plain bytes are 0..9, `byte10`, `byte11`, encrypted
// under `password`, followed by `data` encrypted with the running state.
std::vector<uint8_t> EncryptedEntry(std::string_view password, uint8_t byte10, uint8_t byte11,
                                    std::vector<uint8_t> data = {}) {
  // Header bytes 0..9 are fixed so each case is repeatable; only bytes 10 and 11 vary, and only
  // byte 11 is expected to matter to the check.
  std::vector<uint8_t> bytes(kPkzipHeaderSize + data.size());
  for (uint8_t i = 0; i < 10; ++i) bytes[i] = i;
  bytes[10] = byte10;
  bytes[11] = byte11;
  std::copy(data.begin(), data.end(), bytes.begin() + kPkzipHeaderSize);
  TZFPkzipKeys keys;
  PkzipInitKeys(password, keys);
  // One call over header and data means the data uses keys already advanced by 12 header bytes,
  // the state a reader has after a passed check.
  PkzipEncryptBuffer(bytes.data(), bytes.size(), keys);
  return bytes;
}

TEST(PkzipKeys, StartValuesAndEmptyPassword) {
  TZFPkzipKeys keys;
  // Zeroing first shows that PkzipInitKeys sets the start values itself; an empty password then
  // adds no update steps, so the start values remain.
  keys.Key0 = keys.Key1 = keys.Key2 = 0;
  PkzipInitKeys("", keys);
  EXPECT_EQ(keys.Key0, 0x12345678u);
  EXPECT_EQ(keys.Key1, 0x23456789u);
  EXPECT_EQ(keys.Key2, 0x34567890u);
  // The keystream byte depends on Key2 only: (Key2 | 2) = 0x...7892.
  const uint32_t t = 0x7892;
  // Worked value: Key2 0x34567890 has low half 0x7890, and OR 2 makes 0x7892; the byte is bits
  // 8-15 of 0x7892 * 0x7893.
  EXPECT_EQ(PkzipKeystreamByte(keys), static_cast<uint8_t>((t * (t ^ 1)) >> 8));
}

TEST(PkzipKeys, UpdateFollowsTheKeyRecurrence) {
  // A default-constructed key set already holds the start values, since the expected values below
  // start from them.
  TZFPkzipKeys keys;
  PkzipUpdateKeys(keys, 'a');
  // Order matters: Key1 uses the new Key0's low byte, and Key2 takes a CRC step with the new
  // Key1's top byte; the multiply wraps modulo 2^32.
  const uint32_t key0 = Crc32Step(0x12345678, 'a');
  const uint32_t key1 = (0x23456789u + (key0 & 0xFF)) * 134775813u + 1;
  EXPECT_EQ(keys.Key0, key0);
  EXPECT_EQ(keys.Key1, key1);
  EXPECT_EQ(keys.Key2, Crc32Step(0x34567890, static_cast<uint8_t>(key1 >> 24)));
}

// The write fields build the header; readPassword, flags, time and crc go to the check, and passes
// is its expected answer.
struct CheckCase {
  const char* what;
  std::string writePassword;
  uint8_t byte10, byte11;
  std::string readPassword;
  uint16_t flags;
  uint16_t time;
  uint32_t crc;
  bool passes;
};

// Flag bit 0x0008 picks the time's high byte (0xCD12 >> 8 = 0xCD); without it byte 11 is compared
// with the CRC's top byte (0xAB000000 >> 24 = 0xAB). In the empty-password case 0x20D7471F >> 24 =
// 0x20 matches byte 11.
const CheckCase kCheckCases[] = {
    {"CRC top byte without descriptor flag", "secret", 0x00, 0xAB, "secret", 0x0001, 0xCD00, 0xAB000000, true},
    {"time high byte with descriptor flag", "secret", 0x00, 0xCD, "secret", 0x0009, 0xCD12, 0xAB000000, true},
    {"descriptor flag ignores a non-zero CRC", "secret", 0x00, 0xAB, "secret", 0x0009, 0xCD12, 0xAB000000, false},
    {"no descriptor flag ignores the time", "secret", 0x00, 0xCD, "secret", 0x0001, 0xCD12, 0xAB000000, false},
    {"byte 10 is not compared", "secret", 0x77, 0xAB, "secret", 0x0000, 0x0000, 0xAB123456, true},
    {"empty password", "", 0x00, 0x20, "", 0x0000, 0x0000, 0x20D7471F, true},
    {"wrong password", "secret", 0x00, 0xAB, "Secret", 0x0000, 0x0000, 0xAB000000, false},
    {"password bytes are not case-folded", "Secret", 0x00, 0xAB, "secret", 0x0000, 0x0000, 0xAB000000, false},
};

TEST(CheckPkzipHeader, ComparesByte11WithTheRightSource) {
  for (const auto& c : kCheckCases) {
    MemoryStream stream(EncryptedEntry(c.writePassword, c.byte10, c.byte11, test::Bytes("data")));
    TZFPkzipKeys keys;
    EXPECT_EQ(CheckPkzipHeader(stream, c.readPassword, c.flags, c.time, c.crc, keys), c.passes) << c.what;
    // A failed check still consumes the whole header, so the position is 12 in every case.
    EXPECT_EQ(stream.Position(), 12) << c.what;
  }
}

// After a passed check the keys run on into the data; an entry of exactly 12
// bytes has a header and nothing else.
TEST(CheckPkzipHeader, LeavesKeysReadyForTheData) {
  const auto plain = test::Bytes("stored entry data");
  MemoryStream stream(EncryptedEntry("pw", 0, 0x5A, plain));
  TZFPkzipKeys keys;
  // Flags 0 and CRC 0x5A000000 make byte 11 (0x5A) the expected check byte.
  ASSERT_TRUE(CheckPkzipHeader(stream, "pw", 0, 0, 0x5A000000, keys));
  std::vector<uint8_t> data(plain.size());
  stream.ReadBuffer(data.data(), data.size());
  PkzipDecryptBuffer(data.data(), data.size(), keys);
  EXPECT_EQ(data, plain);

  MemoryStream headerOnly(EncryptedEntry("pw", 0, 0x5A));
  // The keys passed in were already advanced by the data above, so the check must restart them
  // from the password, whatever state they hold.
  EXPECT_TRUE(CheckPkzipHeader(headerOnly, "pw", 0, 0, 0x5A000000, keys));
}

TEST(CheckPkzipHeader, ShortHeaderRaisesReadError) {
  // Dropping one byte leaves 11 header bytes, which raises EReadError instead of returning false.
  auto bytes = EncryptedEntry("pw", 0, 0);
  bytes.pop_back();
  MemoryStream stream(bytes);
  TZFPkzipKeys keys;
  EXPECT_THROW(CheckPkzipHeader(stream, "pw", 0, 0, 0, keys), EReadError);
}

TEST(PkzipCipher, RoundTripInAnyChunking) {
  std::mt19937 random(3);
  const auto plain = test::RandomBytes(random, 4000);
  // The password includes bytes above 0x7F and a space, so every password byte feeds the keys
  // unchanged.
  std::string password = "p\xE4ss w\xF6rd";
  // Uneven chunks show the key state carries across calls; with chunk 7, 4000 = 571 * 7 + 3, so
  // the last call decrypts 3 bytes.
  for (size_t chunk : {1u, 7u, 512u, 4000u}) {
    std::vector<uint8_t> data(plain);
    TZFPkzipKeys keys;
    PkzipInitKeys(password, keys);
    PkzipEncryptBuffer(data.data(), data.size(), keys);
    // Guards against a cipher that leaves the data unchanged.
    EXPECT_NE(data, plain);
    // Encryption advanced the keys, so decryption must restart from the password.
    PkzipInitKeys(password, keys);
    for (size_t done = 0; done < data.size(); done += chunk) {
      PkzipDecryptBuffer(data.data() + done, std::min(chunk, data.size() - done), keys);
    }
    EXPECT_EQ(data, plain) << "chunk " << chunk;
  }
}

TEST(WritePkzipHeader, CarriesCrcBytesAndPassesTheCheck) {
  const auto plain = test::Bytes("the entry's stored data");
  const uint32_t crc = Crc32(plain.data(), plain.size());
  MemoryStream archive;
  TZFPkzipKeys writeKeys;
  // WritePkzipHeader writes 12 bytes and leaves writeKeys advanced past them, ready for the data.
  WritePkzipHeader(archive, "secret", crc, writeKeys);
  ASSERT_EQ(archive.Size(), 12);
  std::vector<uint8_t> data(plain);
  PkzipEncryptBuffer(data.data(), data.size(), writeKeys);
  archive.WriteBuffer(data.data(), data.size());

  // The plain header ends with bits 16-23 and 24-31 of the CRC.
  std::vector<uint8_t> header(archive.Bytes().begin(), archive.Bytes().begin() + 12);
  TZFPkzipKeys keys;
  PkzipInitKeys("secret", keys);
  PkzipDecryptBuffer(header.data(), header.size(), keys);
  // Bytes 10 and 11 carry CRC bits 16-23 and 24-31, so a check against either the CRC's top byte
  // or the whole word can pass.
  EXPECT_EQ(header[10], static_cast<uint8_t>(crc >> 16));
  EXPECT_EQ(header[11], static_cast<uint8_t>(crc >> 24));

  // Rewinding lets the check read the header again; it reinitializes the keys that were just used
  // on the header copy.
  archive.Seek(0, platform::SeekOrigin::Begin);
  ASSERT_TRUE(CheckPkzipHeader(archive, "secret", 0, 0, crc, keys));
  std::vector<uint8_t> decoded(plain.size());
  archive.ReadBuffer(decoded.data(), decoded.size());
  PkzipDecryptBuffer(decoded.data(), decoded.size(), keys);
  EXPECT_EQ(decoded, plain);
}

}  // namespace
}  // namespace tolmera::engine
