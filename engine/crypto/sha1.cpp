/*
 * Computes SHA-1 as a running object. Update collects partial input in block_, passes whole
 * 64-byte blocks straight to Sha1Compress, and carries length_ for the final padding. Finish
 * appends 0x80, zeros and the 64-bit big-endian bit count. Sha1Compress checks UseShaNi on every
 * call, so both block functions must keep the same five-word state layout.
 */
#include "engine/crypto/sha1.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/crypto/byte_order.h"
#include "engine/crypto/cpu_features.h"

namespace tolmera::engine {

void Sha1CompressPortable(uint32_t state[5], const uint8_t* data, size_t blocks) {
  for (; blocks > 0; --blocks, data += kSha1BlockLength) {
    uint32_t w[16];
    // Message words are read big-endian, as SHA-1 requires.
    for (int i = 0; i < 16; ++i) w[i] = LoadBig32(data + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    // Each round rotates the five working words one place, and only `a` takes a freshly computed
    // value.
    auto round = [&](uint32_t f, uint32_t k, uint32_t word) {
      const uint32_t next = std::rotl(a, 5) + f + e + k + word;
      e = d;
      d = c;
      c = std::rotl(b, 30);
      b = a;
      a = next;
    };
    // The message schedule in a 16-word ring: word t replaces word t - 16.
    auto schedule = [&](int t) {
      // The ring indices stand for words t-3, t-8, t-14 and t-16. At t = 16 the expression XORs
      // w[13], w[8], w[2] and w[0], then writes the result into w[0].
      return w[t & 15] = std::rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
    };
    // One loop per round function, so no round branches on its number.
#pragma GCC unroll 4
    for (int t = 0; t < 16; ++t) round((b & c) | (~b & d), 0x5A827999, w[t]);
#pragma GCC unroll 4
    // Rounds 0 to 15 used the loaded words directly, and from here on each round extends the
    // schedule.
    for (int t = 16; t < 20; ++t) round((b & c) | (~b & d), 0x5A827999, schedule(t));
#pragma GCC unroll 4
    for (int t = 20; t < 40; ++t) round(b ^ c ^ d, 0x6ED9EBA1, schedule(t));
#pragma GCC unroll 4
    for (int t = 40; t < 60; ++t) round((b & c) | (d & (b | c)), 0x8F1BBCDC, schedule(t));
#pragma GCC unroll 4
    for (int t = 60; t < 80; ++t) round(b ^ c ^ d, 0xCA62C1D6, schedule(t));
    // The feed-forward adds the block's result to the chaining state it started from.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
  }
}

void Sha1Compress(uint32_t state[5], const uint8_t* data, size_t blocks) {
  if (UseShaNi()) {
    Sha1CompressShaNi(state, data, blocks);
  } else {
    Sha1CompressPortable(state, data, blocks);
  }
}

void TSha1::Reset() {
  state_[0] = 0x67452301;
  state_[1] = 0xEFCDAB89;
  state_[2] = 0x98BADCFE;
  state_[3] = 0x10325476;
  state_[4] = 0xC3D2E1F0;
  length_ = 0;
  used_ = 0;
}

void TSha1::Update(const uint8_t* data, size_t count) {
  length_ += count;
  // Pending bytes must be completed into a block first, so the input order is kept.
  if (used_ > 0) {
    const size_t take = std::min(count, kSha1BlockLength - used_);
    std::memcpy(block_ + used_, data, take);
    used_ += take;
    data += take;
    count -= take;
    // The input ran out before the block filled, so used_ now counts all waiting bytes.
    if (used_ < kSha1BlockLength) return;
    Sha1Compress(state_, block_, 1);
    used_ = 0;
  }
  // Whole blocks are compressed from the caller's buffer without copying.
  const size_t whole = count / kSha1BlockLength;
  if (whole > 0) {
    Sha1Compress(state_, data, whole);
    data += whole * kSha1BlockLength;
    count -= whole * kSha1BlockLength;
  }
  if (count > 0) std::memcpy(block_, data, count);
  // Anything left over, zero bytes included, becomes the new pending count.
  used_ = count;
}

void TSha1::Finish(uint8_t* digest) {
  const uint64_t bits = length_ * 8;
  block_[used_++] = 0x80;
  // If used_ was 56 before the 0x80 marker, it is now 57 and the 8-byte length no longer fits, so
  // a padding block is compressed first. At 55, used_ becomes 56 and everything fits in one block.
  if (used_ > kSha1BlockLength - 8) {
    std::memset(block_ + used_, 0, kSha1BlockLength - used_);
    Sha1Compress(state_, block_, 1);
    used_ = 0;
  }
  std::memset(block_ + used_, 0, kSha1BlockLength - 8 - used_);
  StoreBig32(block_ + 56, static_cast<uint32_t>(bits >> 32));
  StoreBig32(block_ + 60, static_cast<uint32_t>(bits));
  Sha1Compress(state_, block_, 1);
  // The state is not reset here, so a further Update would continue from padded data.
  for (int i = 0; i < 5; ++i) StoreBig32(digest + 4 * i, state_[i]);
}

TSha1Digest TSha1::Digest(const uint8_t* data, size_t count) {
  TSha1 sha;
  sha.Update(data, count);
  TSha1Digest digest;
  sha.Finish(digest.data());
  return digest;
}

}  // namespace tolmera::engine
