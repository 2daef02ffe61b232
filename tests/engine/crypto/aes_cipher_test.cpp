/*
 * Checks TAESCipher: known block vectors with their round counts, the counter-mode keystream
 * layout, independence from call boundaries, agreement between the accelerated and portable paths,
 * zero padding of short keys, and the error raised when no key is set. Suites derived from
 * BothPaths run each TEST_P once per path; the test that switches paths itself restores
 * acceleration through AccelerationGuard.
 */
#include "engine/crypto/aes_cipher.h"

#include <gtest/gtest.h>

#include "engine/crypto/cpu_features.h"
#include "tests/engine/crypto/crypto_test_support.h"

namespace tolmera::engine {
namespace {

using test::FromHex;
using test::ToHex;

struct AesCase {
  const char* key;
  const char* plain;
  const char* cipher;
  // Count Rounds() must report: 10, 12 and 14 for 16, 24 and 32-byte keys.
  int rounds;
};

// FIPS-197 Appendix B and C.1 to C.3.
const AesCase kAesCases[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32", 10},
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089", 14},
};

class AesVectors : public test::BothPaths {};

TEST_P(AesVectors, Fips197Blocks) {
  for (const auto& c : kAesCases) {
    const auto key = FromHex(c.key);
    const auto plain = FromHex(c.plain);
    TAESCipher aes(key.data(), key.size());
    EXPECT_EQ(aes.Rounds(), c.rounds);
    uint8_t out[16];
    aes.EncryptBlock(plain.data(), out);
    EXPECT_EQ(ToHex(out, 16), c.cipher) << c.key;
  }
}

// Keystream block i is AES(key, counter i) with the counter little-endian in
// bytes 0 to 7: block 256 has counter bytes 00 01, not 01 00 or a big-endian
// layout. 300 blocks also run the eight-block lanes and the single-block tail.
TEST_P(AesVectors, CounterIsLittleEndianOverEightBytesAndStartsAtOne) {
  // Uses the 32-byte key, so 14 rounds.
  const auto key = FromHex(kAesCases[3].key);
  TAESCipher aes(key.data(), key.size());
  // All-zero input, so the output is the keystream itself.
  std::vector<uint8_t> stream(300 * 16, 0);
  aes.EncryptCTR(stream.data(), stream.data(), stream.size());

  // A separate object, so nothing of aes's counter state reaches the reference blocks.
  TAESCipher reference(key.data(), key.size());
  for (uint64_t i = 1; i <= 300; ++i) {
    uint8_t counter[16] = {};
    // Bytes 8 to 15 of the counter stay zero.
    for (int b = 0; b < 8; ++b) counter[b] = static_cast<uint8_t>(i >> (8 * b));
    uint8_t expected[16];
    reference.EncryptBlock(counter, expected);
    // ASSERT stops at the first wrong block instead of reporting 300.
    ASSERT_EQ(ToHex(stream.data() + 16 * (i - 1), 16), ToHex(expected, 16)) << "block " << i;
  }
}

TEST_P(AesVectors, CounterModeIgnoresChunkBoundaries) {
  std::mt19937 random(5);
  for (size_t keyLength : {16u, 24u, 32u}) {
    const auto key = test::RandomBytes(random, keyLength);
    const auto data = test::RandomBytes(random, 5000);
    std::vector<uint8_t> whole(data.size());
    // One call over the whole buffer gives the reference bytes.
    TAESCipher(key.data(), key.size()).EncryptCTR(data.data(), whole.data(), data.size());

    TAESCipher chunked(key.data(), key.size());
    std::vector<uint8_t> pieces(data);
    // Sizes straddle the 16-byte block and include 0, a call that does nothing; cycling them
    // starts most calls mid-block, so keystream left over from one call must be used by the next.
    const size_t sizes[] = {1, 15, 16, 17, 0, 129, 3, 1024};
    for (size_t done = 0, i = 0; done < pieces.size(); ++i) {
      // min clamps the last piece; a 0 entry still advances i, so the loop ends.
      const size_t n = std::min(sizes[i % 8], pieces.size() - done);
      // Run in place over the plain data and compared with EncryptCTR's output, so both directions
      // must produce the same bytes.
      chunked.DecryptCTR(pieces.data() + done, pieces.data() + done, n);
      done += n;
    }
    EXPECT_EQ(pieces, whole) << keyLength;

    // Counter mode is its own inverse.
    TAESCipher back(key.data(), key.size());
    // A fresh object, because the counter has to restart at 1.
    back.DecryptCTR(whole.data(), whole.data(), whole.size());
    EXPECT_EQ(whole, data);
  }
}

TOLMERA_BOTH_PATHS(AesVectors);

TEST(AesPaths, AcceleratedAndPortableGiveSameBytes) {
  // Without AES-NI both settings would run the portable code and compare it with itself.
  if (!CpuHasAesNi()) GTEST_SKIP() << "no AES-NI on this processor";
  test::AccelerationGuard guard;
  std::mt19937 random(99);
  for (int trial = 0; trial < 30; ++trial) {
    // Key lengths 1 to 32, not only 16, 24 and 32; data lengths 0 to 2999.
    const auto key = test::RandomBytes(random, 1 + random() % 32);
    const auto data = test::RandomBytes(random, random() % 3000);
    std::vector<uint8_t> out[2];
    for (int portable = 0; portable < 2; ++portable) {
      SetCryptoAcceleration(portable == 0);
      out[portable].resize(data.size());
      // A new cipher per path, so each run starts at counter 1.
      TAESCipher aes(key.data(), key.size());
      aes.EncryptCTR(data.data(), out[portable].data(), data.size());
    }
    ASSERT_EQ(out[0], out[1]) << "key length " << key.size() << ", data length " << data.size();
  }
}

// Keys shorter than their size class are padded with zeros.
TEST(AesCipher, ShortKeyIsZeroPadded) {
  const auto padded = FromHex("2b7e151628aed2a6abf7158809cf0000");
  // 14 bytes: below 16, so the 10-round size class, matching the padded 16-byte key.
  const auto shortKey = FromHex("2b7e151628aed2a6abf7158809cf");
  uint8_t a[16], b[16];
  const uint8_t plain[16] = {};
  TAESCipher(padded.data(), padded.size()).EncryptBlock(plain, a);
  TAESCipher shortCipher(shortKey.data(), shortKey.size());
  EXPECT_EQ(shortCipher.Rounds(), 10);
  shortCipher.EncryptBlock(plain, b);
  EXPECT_EQ(ToHex(a, 16), ToHex(b, 16));
}

TEST(AesCipher, UseWithoutKeyRaisesCipherError) {
  // Default-constructed, with no key.
  TAESCipher aes;
  uint8_t data[16] = {};
  try {
    aes.EncryptCTR(data, data, sizeof data);
    FAIL() << "no exception";
  } catch (const ECipherError& e) {
    EXPECT_EQ(e.Message(), u"TAESCipher is not initialized call Init() or InitKey() before.");
  }
  EXPECT_THROW(aes.EncryptBlock(data, data), ECipherError);
}

}  // namespace
}  // namespace tolmera::engine
