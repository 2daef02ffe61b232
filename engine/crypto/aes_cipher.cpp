/*
 * Expands AES keys into round keys and encrypts single blocks. The S-box and the combined round
 * tables are computed at compile time from field arithmetic. InitKey stores the schedule twice: as
 * big-endian words for the portable table code and as bytes for the AES-NI routines. Each block
 * call picks one of the two through UseAesNi, so both copies must stay in step. Only the forward
 * cipher exists, and InitKey leaves the object in counter mode.
 */
#include "engine/crypto/aes_cipher.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/crypto/byte_order.h"
#include "engine/crypto/cpu_features.h"

namespace tolmera::engine {

namespace {

// Multiplies by 2 in the AES field. The byte is shifted left, and when the top bit drops out it is
// reduced by XOR with 0x1B. For example, 0x80 gives 0x1B.
constexpr uint8_t GfMul2(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// The S-box from its definition: multiplicative inverse in GF(2^8), then the
// affine map. p walks the powers of the generator 3 and q the powers of its
// inverse, so q is the inverse of p at every step.
constexpr std::array<uint8_t, 256> MakeSbox() {
  std::array<uint8_t, 256> sbox{};
  uint8_t p = 1, q = 1;
  do {
    p = static_cast<uint8_t>(p ^ GfMul2(p));  // p * 3
    q ^= static_cast<uint8_t>(q << 1);        // q / 3
    q ^= static_cast<uint8_t>(q << 2);
    q ^= static_cast<uint8_t>(q << 4);
    if (q & 0x80) q ^= 0x09;
    sbox[p] = q ^ std::rotl(q, 1) ^ std::rotl(q, 2) ^ std::rotl(q, 3) ^ std::rotl(q, 4) ^ 0x63;
  } while (p != 1);
  // Zero has no inverse and p never reaches it, so its entry is set by hand.
  sbox[0] = 0x63;
  return sbox;
}

constexpr std::array<uint8_t, 256> kSbox = MakeSbox();

// kTe[k][x]: SubBytes, ShiftRows and MixColumns of byte x in row k, as a
// column word; a round is four look-ups per column.
constexpr std::array<std::array<uint32_t, 256>, 4> MakeTe() {
  std::array<std::array<uint32_t, 256>, 4> te{};
  for (int x = 0; x < 256; ++x) {
    const uint8_t s = kSbox[x];
    // The MixColumns column for a substituted byte s is (2s, s, s, 3s) from top to bottom, where
    // 3s is computed as 2s ^ s.
    const uint32_t word = uint32_t{GfMul2(s)} << 24 | uint32_t{s} << 16 | uint32_t{s} << 8 |
                          uint32_t{static_cast<uint8_t>(GfMul2(s) ^ s)};
    // The tables for rows 1 to 3 are the row-0 word rotated right by 8, 16 and 24 bits, which
    // moves the coefficients to that row's position.
    for (int k = 0; k < 4; ++k) te[k][x] = std::rotr(word, 8 * k);
  }
  return te;
}

constexpr auto kTe = MakeTe();

uint32_t SubWord(uint32_t w) {
  return uint32_t{kSbox[w >> 24]} << 24 | uint32_t{kSbox[(w >> 16) & 0xFF]} << 16 |
         uint32_t{kSbox[(w >> 8) & 0xFF]} << 8 | uint32_t{kSbox[w & 0xFF]};
}

}  // namespace

void TAESCipher::InitKey(const uint8_t* key, size_t length) {
  length = std::min(length, kMaxKeyLength);
  const size_t keyBytes = length <= 16 ? 16 : length <= 24 ? 24 : 32;
  // A length of 20 gives 24 key bytes and 12 rounds, with zero bytes after byte 20. A length of 0
  // gives 16 zero bytes and 10 rounds.
  rounds_ = length <= 16 ? 10 : length <= 24 ? 12 : 14;

  uint8_t padded[kMaxKeyLength] = {};
  std::copy(key, key + length, padded);
  const size_t nk = keyBytes / 4;
  // The schedule has 44, 52 or 60 words; words_ has room for 60.
  const size_t total = 4 * static_cast<size_t>(rounds_ + 1);
  for (size_t i = 0; i < nk; ++i) words_[i] = LoadBig32(padded + 4 * i);
  uint32_t rcon = 0x01;
  for (size_t i = nk; i < total; ++i) {
    uint32_t temp = words_[i - 1];
    // Every nk-th word gets the rotate, the S-box and the round constant. rcon doubles in the
    // field each time: 1, 2, 4 and so on.
    if (i % nk == 0) {
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (rcon << 24);
      rcon = GfMul2(static_cast<uint8_t>(rcon));
    } else if (nk > 6 && i % nk == 4) {
      temp = SubWord(temp);
    }
    words_[i] = words_[i - nk] ^ temp;
  }
  // The byte copy is what the AES-NI paths read.
  for (size_t i = 0; i < total; ++i) StoreBig32(bytes_ + 4 * i, words_[i]);

  SetInitialized();
  SetCounterMode();
}

void AesEncryptBlockPortable(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out) {
  uint32_t s0 = LoadBig32(in) ^ rk[0];
  uint32_t s1 = LoadBig32(in + 4) ^ rk[1];
  uint32_t s2 = LoadBig32(in + 8) ^ rk[2];
  uint32_t s3 = LoadBig32(in + 12) ^ rk[3];
  // Rounds 1 to rounds - 1 use the tables. The final round has no MixColumns, so `last` uses the
  // bare S-box.
  for (int round = 1; round < rounds; ++round) {
    rk += 4;
    const uint32_t t0 = kTe[0][s0 >> 24] ^ kTe[1][(s1 >> 16) & 0xFF] ^ kTe[2][(s2 >> 8) & 0xFF] ^ kTe[3][s3 & 0xFF] ^ rk[0];
    const uint32_t t1 = kTe[0][s1 >> 24] ^ kTe[1][(s2 >> 16) & 0xFF] ^ kTe[2][(s3 >> 8) & 0xFF] ^ kTe[3][s0 & 0xFF] ^ rk[1];
    const uint32_t t2 = kTe[0][s2 >> 24] ^ kTe[1][(s3 >> 16) & 0xFF] ^ kTe[2][(s0 >> 8) & 0xFF] ^ kTe[3][s1 & 0xFF] ^ rk[2];
    const uint32_t t3 = kTe[0][s3 >> 24] ^ kTe[1][(s0 >> 16) & 0xFF] ^ kTe[2][(s1 >> 8) & 0xFF] ^ kTe[3][s2 & 0xFF] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t key) {
    return (uint32_t{kSbox[a >> 24]} << 24 | uint32_t{kSbox[(b >> 16) & 0xFF]} << 16 |
            uint32_t{kSbox[(c >> 8) & 0xFF]} << 8 | uint32_t{kSbox[d & 0xFF]}) ^ key;
  };
  // Row k of output column c comes from input column (c + k) mod 4, which is the ShiftRows step,
  // as in the table rounds.
  StoreBig32(out, last(s0, s1, s2, s3, rk[0]));
  StoreBig32(out + 4, last(s1, s2, s3, s0, rk[1]));
  StoreBig32(out + 8, last(s2, s3, s0, s1, rk[2]));
  StoreBig32(out + 12, last(s3, s0, s1, s2, rk[3]));
}

void TAESCipher::EncryptOneBlock(const uint8_t* in, uint8_t* out) const {
  // Both paths give the same output from the same key. AES-NI reads bytes_, and the portable code
  // reads words_.
  if (UseAesNi()) {
    AesEncryptBlockAesNi(bytes_, rounds_, in, out);
  } else {
    AesEncryptBlockPortable(words_, rounds_, in, out);
  }
}

void TAESCipher::CounterBlocks(uint64_t& counter, const uint8_t* in, uint8_t* out, size_t blocks) const {
  if (UseAesNi()) {
    AesCounterBlocksAesNi(bytes_, rounds_, counter, in, out, blocks);
  } else {
    // Without AES-NI, the base class's counter-mode handling is used.
    TBlockCipher::CounterBlocks(counter, in, out, blocks);
  }
}

}  // namespace tolmera::engine
