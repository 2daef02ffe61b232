// Our AES, SHA-1, HMAC and PBKDF2 against libcrypto on random keys, salts,
// passwords and lengths, on both of our paths. libcrypto is a test-only
// dependency; nothing shipped links it.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "engine/crypto/aes_cipher.h"
#include "engine/crypto/aes_crypto_transform.h"
#include "engine/crypto/hmac.h"
#include "engine/crypto/pbkdf2.h"
#include "engine/crypto/sha1.h"
#include "tests/engine/crypto/crypto_test_support.h"

namespace tolmera::engine {
namespace {

using test::RandomBytes;

// The ZIP AES keystream built from libcrypto's ECB: block i encrypts the
// counter i little-endian in bytes 0 to 7.
std::vector<uint8_t> ReferenceCounterXor(const std::vector<uint8_t>& key, const std::vector<uint8_t>& data) {
  // Only 16, 24 and 32-byte keys reach here; the key length picks the ECB variant.
  const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_ecb() : key.size() == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
  // Rounds up: 17 bytes need 2 blocks.
  const size_t blocks = (data.size() + 15) / 16;
  std::vector<uint8_t> counters(blocks * 16, 0);
  for (size_t i = 0; i < blocks; ++i) {
    // Writes i + 1, so the first block's counter is 1; bytes 8 to 15 stay zero.
    for (int b = 0; b < 8; ++b) counters[16 * i + b] = static_cast<uint8_t>((i + 1) >> (8 * b));
  }
  // The extra 16 bytes leave the room EVP_EncryptUpdate may use beyond its input length.
  std::vector<uint8_t> keystream(counters.size() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, cipher, nullptr, key.data(), nullptr);
  // Padding off: the counters already fill whole blocks, and no final call is made.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int produced = 0;
  EVP_EncryptUpdate(ctx, keystream.data(), &produced, counters.data(), static_cast<int>(counters.size()));
  EVP_CIPHER_CTX_free(ctx);
  std::vector<uint8_t> out(data.size());
  // Keystream bytes past the data's end in the last block go unused.
  for (size_t i = 0; i < data.size(); ++i) out[i] = data[i] ^ keystream[i];
  return out;
}

std::vector<uint8_t> ReferencePbkdf2(const std::string& password, const std::vector<uint8_t>& salt, int iterations,
                                     size_t length) {
  std::vector<uint8_t> key(length);
  PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                         iterations, static_cast<int>(length), key.data());
  return key;
}

std::string RandomPassword(std::mt19937& random) {
  // Up to 99 bytes, so some passwords exceed the 64-byte HMAC block and are hashed into the key.
  const auto bytes = RandomBytes(random, random() % 100);  // beyond one HMAC block too
  return std::string(bytes.begin(), bytes.end());
}

class AgainstLibcrypto : public test::BothPaths {};

TEST_P(AgainstLibcrypto, AesCounterMode) {
  // A different seed per path, so the two runs cover different inputs.
  std::mt19937 random(GetParam() == test::CryptoPath::Portable ? 1 : 2);
  for (int trial = 0; trial < 60; ++trial) {
    // trial % 3 cycles 16, 24 and 32-byte keys.
    const auto key = RandomBytes(random, 16 + 8 * (trial % 3));
    // Lengths 0 to 4999, the empty buffer included.
    const auto data = RandomBytes(random, random() % 5000);
    std::vector<uint8_t> ours(data.size());
    TAESCipher(key.data(), key.size()).EncryptCTR(data.data(), ours.data(), data.size());
    ASSERT_EQ(ours, ReferenceCounterXor(key, data)) << "key " << key.size() << ", length " << data.size();
  }
}

TEST_P(AgainstLibcrypto, Sha1AndHmacSha1) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 100; ++trial) {
    const auto data = RandomBytes(random, random() % 2000);
    const auto ours = TSha1::Digest(data.data(), data.size());
    uint8_t reference[20];
    unsigned length = 0;
    EVP_Digest(data.data(), data.size(), reference, &length, EVP_sha1(), nullptr);
    ASSERT_EQ(test::ToHex(ours.data(), 20), test::ToHex(reference, 20)) << data.size();

    // Keys of 0 to 149 bytes fall on both sides of the 64-byte block.
    const auto key = RandomBytes(random, random() % 150);
    uint8_t ourMac[20];
    THmac(*FindHash(kHashSha1), key.data(), key.size()).Compute(data.data(), data.size(), ourMac);
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), reference, &length);
    ASSERT_EQ(test::ToHex(ourMac, 20), test::ToHex(reference, 20)) << "key " << key.size();
  }
}

TEST_P(AgainstLibcrypto, Pbkdf2HmacSha1) {
  std::mt19937 random(4);
  for (int trial = 0; trial < 40; ++trial) {
    const std::string password = RandomPassword(random);
    // Salts of 1 to 32 bytes, 1 to 1200 iterations, and up to 70 bytes of output, which takes four
    // 20-byte blocks.
    const auto salt = RandomBytes(random, 1 + random() % 32);
    const int iterations = 1 + static_cast<int>(random() % 1200);
    const size_t length = 1 + random() % 70;
    const TPBKDF2 ours(password, static_cast<uint32_t>(iterations), static_cast<uint16_t>(salt.size()), salt.data());
    ASSERT_EQ(ours.DeriveKey(length), ReferencePbkdf2(password, salt, iterations, length))
        << "password " << password.size() << ", iterations " << iterations;
  }
}

// A whole entry written by our transform, checked piece by piece with
// libcrypto: verifier, ciphertext, authentication code.
TEST_P(AgainstLibcrypto, WrittenAesEntry) {
  std::mt19937 random(5);
  for (uint32_t bits : {128u, 192u, 256u}) {
    const std::string password = RandomPassword(random);
    const auto plain = RandomBytes(random, random() % 3000);
    // No SetTransformMode call; SetPassword alone sets up writing.
    TAESCryptoTransform writer(bits);
    writer.SetPassword(password);
    const auto header = writer.GetHeader();
    std::vector<uint8_t> encrypted(plain.size());
    // The whole plain text in one call, at offset 0 on both sides.
    writer.EncryptBuffer(plain.data(), 0, plain.size(), encrypted.data(), 0);
    const auto code = writer.GetAuthenticationCode();

    const size_t keyLength = bits / 8;
    // The salt is the first half-key-length header bytes: 8, 12 or 16.
    const std::vector<uint8_t> salt(header.begin(), header.begin() + static_cast<ptrdiff_t>(keyLength / 2));
    // 1000 iterations and 2 * keyLength + 2 bytes: 34, 50 or 66.
    const auto material = ReferencePbkdf2(password, salt, 1000, 2 * keyLength + 2);
    const std::vector<uint8_t> aesKey(material.begin(), material.begin() + static_cast<ptrdiff_t>(keyLength));
    // The verifier is the last two header bytes and the last two derived bytes.
    EXPECT_EQ(std::vector<uint8_t>(header.end() - 2, header.end()), std::vector<uint8_t>(material.end() - 2, material.end()));
    // The first keyLength derived bytes are the AES key.
    EXPECT_EQ(encrypted, ReferenceCounterXor(aesKey, plain));
    uint8_t mac[20];
    unsigned length = 0;
    // The MAC covers the ciphertext, keyed with the next keyLength derived bytes.
    HMAC(EVP_sha1(), material.data() + keyLength, static_cast<int>(keyLength), encrypted.data(), encrypted.size(), mac,
         &length);
    // The code is the first 10 of the 20 MAC bytes.
    EXPECT_EQ(code, std::vector<uint8_t>(mac, mac + 10)) << bits;
  }
}

TOLMERA_BOTH_PATHS(AgainstLibcrypto);

}  // namespace
}  // namespace tolmera::engine
