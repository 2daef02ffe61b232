/*
 * Checks the hash registry's lookups, HMAC-SHA1 against RFC 2202 and PBKDF2-HMAC-SHA1 against RFC
 * 6070 on both paths, then how longer derivations extend shorter ones and what generated salts
 * look like.
 */
#include <gtest/gtest.h>

#include "engine/crypto/hash_registry.h"
#include "engine/crypto/hmac.h"
#include "engine/crypto/pbkdf2.h"
#include "tests/engine/crypto/crypto_test_support.h"

namespace tolmera::engine {
namespace {

using test::Bytes;
using test::FromHex;
using test::ToHex;

TEST(HashRegistry, FindsSha1ByIdAndByNameIgnoringCase) {
  // Lookup by numeric id 3; lookup by name ignores case but not spelling, and unknown names or ids
  // give null.
  const THashDescriptor* byId = FindHash(3);
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId->Name, "SHA1");
  EXPECT_EQ(byId->BlockLength, 64u);
  EXPECT_EQ(byId->DigestLength, 20u);
  // Same pointer: both lookups return the one registered descriptor.
  EXPECT_EQ(FindHash("SHA1"), byId);
  EXPECT_EQ(FindHash("sha1"), byId);
  EXPECT_EQ(FindHash("SHA-1"), nullptr);
  EXPECT_EQ(FindHash("MD5"), nullptr);
  EXPECT_EQ(FindHash(2), nullptr);
}

struct HmacCase {
  std::vector<uint8_t> key;
  std::vector<uint8_t> data;
  const char* mac;
};

// RFC 2202, HMAC-SHA1 test cases 1 to 7.
std::vector<HmacCase> HmacCases() {
  // Cases 6 and 7 use 80-byte keys, longer than the 64-byte block.
  return {
      {std::vector<uint8_t>(20, 0x0B), Bytes("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
      {Bytes("Jefe"), Bytes("what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::vector<uint8_t>(20, 0xAA), std::vector<uint8_t>(50, 0xDD), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {FromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::vector<uint8_t>(50, 0xCD),
       "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {std::vector<uint8_t>(20, 0x0C), Bytes("Test With Truncation"), "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {std::vector<uint8_t>(80, 0xAA), Bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {std::vector<uint8_t>(80, 0xAA),
       Bytes("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
}

class HmacVectors : public test::BothPaths {};

// Each case is computed twice on one object: Finish must restart the message
// under the same key, and Compute must leave a message in progress alone.
TEST_P(HmacVectors, Rfc2202) {
  for (const auto& c : HmacCases()) {
    THmac hmac(*FindHash("SHA1"), c.key.data(), c.key.size());
    uint8_t mac[20];
    for (int round = 0; round < 2; ++round) {
      // Three bytes go in first; every case's data is at least 8 bytes, so size minus 3 never
      // wraps.
      hmac.Update(c.data.data(), 3);
      uint8_t other[20];
      // Computed over the whole data while 3 bytes sit in the running message.
      hmac.Compute(c.data.data(), c.data.size(), other);
      EXPECT_EQ(ToHex(other, 20), c.mac);
      hmac.Update(c.data.data() + 3, c.data.size() - 3);
      // In round 1 this is correct only if round 0's Finish reset the message.
      hmac.Finish(mac);
      EXPECT_EQ(ToHex(mac, 20), c.mac) << "round " << round;
    }
  }
}

TOLMERA_BOTH_PATHS(HmacVectors);

struct Pbkdf2Case {
  std::string password;
  std::string salt;
  uint32_t iterations;
  size_t length;
  const char* key;
};

// RFC 6070 (the 16,777,216-iteration case is left out for its run time).
const Pbkdf2Case kPbkdf2Cases[] = {
    {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
    {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
    {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
    {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
     "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
};

class Pbkdf2Vectors : public test::BothPaths {};

TEST_P(Pbkdf2Vectors, Rfc6070) {
  for (const auto& c : kPbkdf2Cases) {
    const auto salt = Bytes(c.salt);
    const TPBKDF2 generator(c.password, c.iterations, static_cast<uint16_t>(salt.size()), salt.data());
    // The salt is passed as pointer and uint16_t length, and GetSalt must return it unchanged.
    EXPECT_EQ(ToHex(generator.DeriveKey(c.length)), c.key) << c.password << " / " << c.iterations;
    EXPECT_EQ(generator.GetSalt(), salt);
  }
}

TOLMERA_BOTH_PATHS(Pbkdf2Vectors);

// A derivation longer than one digest uses block indexes 1, 2, ...: its
// first 20 bytes equal a 20-byte derivation.
TEST(Pbkdf2, LongerKeyExtendsShorterOne) {
  const auto salt = Bytes("salt");
  // Same inputs as the second RFC case; 66 bytes need four 20-byte blocks, and the first 40 hex
  // digits are block 1.
  const TPBKDF2 generator("password", 2, 4, salt.data());
  const auto longKey = generator.DeriveKey(66);
  ASSERT_EQ(longKey.size(), 66u);
  EXPECT_EQ(ToHex(longKey).substr(0, 40), "ea600e44311f192490414fa62d3027f05da0c066");
}

TEST(Pbkdf2, FreshSaltHasRequestedLengthAndBytesBelow255) {
  // With no salt pointer, the constructor draws a salt of the given length.
  const TPBKDF2 first("pw", 1, 16);
  const TPBKDF2 second("pw", 1, 16);
  const auto salt = first.GetSalt();
  ASSERT_EQ(salt.size(), 16u);
  EXPECT_NE(salt, second.GetSalt()) << "two salts made one after the other must differ";
  for (int i = 0; i < 200; ++i) {
    // 200 salts of 16 bytes: 3200 bytes, all below 255.
    for (uint8_t b : TPBKDF2("pw", 1, 16).GetSalt()) ASSERT_LT(b, 255);
  }
}

}  // namespace
}  // namespace tolmera::engine
