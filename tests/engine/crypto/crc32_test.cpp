#include "engine/crypto/crc32.h"

#include <gtest/gtest.h>

#include "tests/engine/crypto/crypto_test_support.h"

namespace tolmera::engine {
namespace {

using test::Bytes;

TEST(Crc32, KnownValues) {
  struct Case {
    std::string text;
    uint32_t crc;
  } cases[] = {
      {"", 0x00000000},
      {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
      {std::string(32, '\0'), 0x190A55AD},
  };
  for (const auto& c : cases) {
    const auto bytes = Bytes(c.text);
    EXPECT_EQ(Crc32(bytes.data(), bytes.size()), c.crc) << '"' << c.text << '"';
  }
}

// The several-bytes-at-a-time update must equal the byte step at every
// alignment and length, including the tails shorter than one slice.
TEST(Crc32, BulkUpdateEqualsByteSteps) {
  std::mt19937 random(7);
  const auto data = test::RandomBytes(random, 300);
  for (size_t start = 0; start < 9; ++start) {
    for (size_t length = 0; length + start <= data.size(); length += 7) {
      uint32_t stepped = 0x12345678;
      for (size_t i = 0; i < length; ++i) stepped = Crc32Step(stepped, data[start + i]);
      ASSERT_EQ(Crc32Update(0x12345678, data.data() + start, length), stepped) << start << "+" << length;
    }
  }
}

// The carry-less-multiplication path must give the portable path's value
// for every length around its 16- and 64-byte blocks, at unaligned starts,
// and over buffers of megabytes (where its four lanes fold many times).
TEST(Crc32, AcceleratedEqualsPortable) {
  test::AccelerationGuard restore;
  std::mt19937 random(5);
  const auto data = test::RandomBytes(random, (size_t{3} << 20) + 64);
  const size_t lengths[] = {0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 129, 4095, 4096, 65537, size_t{3} << 20};
  for (size_t start : {0, 1, 3, 8, 15, 33}) {
    for (size_t length : lengths) {
      SetCryptoAcceleration(true);
      const uint32_t accelerated = Crc32Update(0x9ABCDEF0, data.data() + start, length);
      SetCryptoAcceleration(false);
      const uint32_t portable = Crc32Update(0x9ABCDEF0, data.data() + start, length);
      ASSERT_EQ(accelerated, portable) << start << "+" << length;
    }
  }
  // Pieces summed apart on the fast path and joined give the whole's CRC.
  SetCryptoAcceleration(false);
  const uint32_t whole = Crc32(data.data(), data.size());
  SetCryptoAcceleration(true);
  for (size_t cut : {size_t{65}, size_t{1} << 20, (size_t{3} << 20) - 1}) {
    const uint32_t head = Crc32(data.data(), cut), tail = Crc32(data.data() + cut, data.size() - cut);
    EXPECT_EQ(Crc32Combine(head, tail, data.size() - cut), whole) << cut;
  }
}

TEST(Crc32, UpdateCarriesAcrossCalls) {
  const auto bytes = Bytes("The quick brown fox jumps over the lazy dog");
  uint32_t value = 0xFFFFFFFF;
  value = Crc32Update(value, bytes.data(), 10);
  value = Crc32Update(value, bytes.data() + 10, 0);
  value = Crc32Update(value, bytes.data() + 10, bytes.size() - 10);
  EXPECT_EQ(~value, 0x414FA339u);
}

// Joining the CRCs of two pieces must give the CRC of the whole at every cut,
// the empty pieces included. Lengths of gigabytes (shifts past x^(2^32)) are
// checked by joining three pieces in either order.
TEST(Crc32, CombineEqualsTheCrcOfTheWhole) {
  std::mt19937 random(11);
  const auto data = test::RandomBytes(random, 1000);
  for (size_t cut : {size_t{0}, size_t{1}, size_t{15}, size_t{64}, size_t{500}, size_t{999}, size_t{1000}}) {
    const uint32_t head = Crc32(data.data(), cut);
    const uint32_t tail = Crc32(data.data() + cut, data.size() - cut);
    EXPECT_EQ(Crc32Combine(head, tail, data.size() - cut), Crc32(data.data(), data.size())) << cut;
  }
  const uint64_t lengthB = (uint64_t{5} << 30) + 12345, lengthC = (uint64_t{3} << 40) + 7;
  const uint32_t a = 0x01234567, b = 0x89ABCDEF, c = 0xDEADBEEF;
  EXPECT_EQ(Crc32Combine(Crc32Combine(a, b, lengthB), c, lengthC),
            Crc32Combine(a, Crc32Combine(b, c, lengthC), lengthB + lengthC));
}

}  // namespace
}  // namespace tolmera::engine
