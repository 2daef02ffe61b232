/*
 * Checks SHA-1 digests against known vectors, computing each one both in one call and through
 * Update/Finish in uneven pieces, on each path the BothPaths parameter selects. A separate test
 * feeds the same random blocks and starting state to the portable and the SHA extension block
 * functions and requires equal results. It runs only on processors that report those extensions.
 */
#include "engine/crypto/sha1.h"

#include <gtest/gtest.h>

#include "engine/crypto/cpu_features.h"
#include "tests/engine/crypto/crypto_test_support.h"

namespace tolmera::engine {
namespace {

using test::ToHex;

// The expected digest is lowercase hex, compared with ToHex output.
struct Sha1Case {
  std::string message;
  const char* digest;
};

// FIPS 180 examples, plus lengths around the padding boundary (55, 56, 64).
const Sha1Case kSha1Cases[] = {
    {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "a49b2446a02c645bf419f995b67091253a04a259"},
    {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
    {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
    {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
};

class Sha1Vectors : public test::BothPaths {};

// Lengths 55, 56 and 64 test the padding boundary: 55 bytes leave just room for the 0x80 byte and
// the 8-byte length in one block, while 56 forces a second block.
TEST_P(Sha1Vectors, DigestInOneCallAndInPieces) {
  for (const auto& c : kSha1Cases) {
    const auto* data = reinterpret_cast<const uint8_t*>(c.message.data());
    const auto whole = TSha1::Digest(data, c.message.size());
    EXPECT_EQ(ToHex(whole.data(), whole.size()), c.digest) << "length " << c.message.size();

    // Pieces of 1, 63, 64 and 65 bytes cross the block buffer every way.
    TSha1 sha;
    // The cycle sums to 193 = 3 * 64 + 1, so each round shifts the block offset by one and pieces
    // start at every position in the buffer; for "abc" the pieces are 1 and then min(63, 2) = 2.
    const size_t pieces[] = {1, 63, 64, 65};
    for (size_t done = 0, i = 0; done < c.message.size(); ++i) {
      const size_t n = std::min(pieces[i % 4], c.message.size() - done);
      sha.Update(data + done, n);
      done += n;
    }
    uint8_t digest[kSha1DigestLength];
    sha.Finish(digest);
    EXPECT_EQ(ToHex(digest, sizeof digest), c.digest) << "pieces, length " << c.message.size();
  }
}

TOLMERA_BOTH_PATHS(Sha1Vectors);

TEST(Sha1Paths, ShaNiBlockFunctionEqualsPortable) {
  // Skipped, not failed, on processors without the extensions.
  if (!CpuHasShaNi()) GTEST_SKIP() << "no SHA extensions on this processor";
  std::mt19937 random(11);
  for (size_t blocks : {1u, 2u, 7u, 64u}) {
    const auto data = test::RandomBytes(random, blocks * kSha1BlockLength);
    uint32_t portable[5], accelerated[5];
    // A random starting state, the same for both functions, compares the compression on any
    // chaining value, not only the standard start.
    for (int i = 0; i < 5; ++i) portable[i] = accelerated[i] = static_cast<uint32_t>(random());
    Sha1CompressPortable(portable, data.data(), blocks);
    Sha1CompressShaNi(accelerated, data.data(), blocks);
    // Five 32-bit words are 20 bytes; comparing them as hex in memory order shows where the states
    // differ.
    EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(accelerated), 20), ToHex(reinterpret_cast<uint8_t*>(portable), 20));
  }
}

}  // namespace
}  // namespace tolmera::engine
