#include "engine/crypto/crc32.h"

#include <zlib.h>

#include "engine/crypto/cpu_features.h"

namespace tolmera::engine {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// Polynomials modulo P in the CRC's reflected order: bit 31 holds x^0.
constexpr uint32_t kPolynomial = 0xEDB88320u;
constexpr uint32_t kOne = 1u << 31;

constexpr uint32_t MultiplyModP(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (uint32_t bit = kOne; bit != 0; bit >>= 1) {
    if (a & bit) product ^= b;
    b = (b & 1) ? (b >> 1) ^ kPolynomial : b >> 1;
  }
  return product;
}

// kSquares[k] = x^(2^k) mod P. x has order 2^32 - 1, so x^(2^32) = x and
// the table repeats with period 32.
constexpr std::array<uint32_t, 32> MakeSquares() {
  std::array<uint32_t, 32> squares{};
  squares[0] = kOne >> 1;  // x
  for (size_t k = 1; k < squares.size(); ++k) squares[k] = MultiplyModP(squares[k - 1], squares[k - 1]);
  return squares;
}

constexpr std::array<uint32_t, 32> kSquares = MakeSquares();

// x^(8 * bytes) mod P: the shift of a CRC over `bytes` bytes of zeros.
uint32_t ShiftForBytes(uint64_t bytes) {
  uint32_t shift = kOne;
  for (size_t k = 3; bytes != 0; bytes >>= 1, ++k) {
    if (bytes & 1) shift = MultiplyModP(kSquares[k % 32], shift);
  }
  return shift;
}

}  // namespace

#if defined(__x86_64__) || defined(__i386__)
// crc32_clmul.cpp: `count` at least 64 and a multiple of 16.
uint32_t Crc32UpdateClmul(uint32_t value, const uint8_t* data, size_t count);
#endif

constinit const std::array<uint32_t, 256> Crc32Table = MakeTable();

// Without carry-less multiplication, and for the tail, zlib's CRC-32 (the
// same polynomial, several bytes at a time): the stub carries zlib anyway,
// so it does not carry a second set of tables. zlib inverts before and after.
uint32_t Crc32Update(uint32_t value, const uint8_t* data, size_t count) {
#if defined(__x86_64__) || defined(__i386__)
  if (count >= 64 && UsePclmul()) {
    const size_t bulk = count & ~size_t{15};
    value = Crc32UpdateClmul(value, data, bulk);
    data += bulk;
    count -= bulk;
  }
#endif
  if (count == 0) return value;
  return ~static_cast<uint32_t>(crc32_z(~value, data, count));
}

uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB) {
  // CRC(A B) = CRC(A) * x^(8 |B|) + CRC(B): the inversions at start and end
  // cancel out in the sum.
  return MultiplyModP(ShiftForBytes(lengthB), crcA) ^ crcB;
}

}  // namespace tolmera::engine
