// AES blocks on AES-NI. Only this file's functions are compiled for AES-NI
// (per-function target), so the rest of the program stays baseline x86-64;
// callers come here only after cpuid said yes.
#include "engine/crypto/aes_cipher.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define TOLMERA_AES_TARGET __attribute__((target("aes,sse4.1")))

namespace tolmera::engine {

namespace {

TOLMERA_AES_TARGET inline __m128i LoadBlock(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

TOLMERA_AES_TARGET inline void StoreBlock(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

TOLMERA_AES_TARGET inline __m128i EncryptOne(const __m128i* rk, int rounds, __m128i block) {
  block = _mm_xor_si128(block, rk[0]);
  for (int r = 1; r < rounds; ++r) block = _mm_aesenc_si128(block, rk[r]);
  return _mm_aesenclast_si128(block, rk[rounds]);
}

// The counter block: the counter little-endian in bytes 0 to 7, bytes 8 to 15 zero.
TOLMERA_AES_TARGET inline __m128i CounterBlock(uint64_t counter) {
  return _mm_set_epi64x(0, static_cast<long long>(counter));
}

}  // namespace

TOLMERA_AES_TARGET void AesEncryptBlockAesNi(const uint8_t* roundBytes, int rounds, const uint8_t* in, uint8_t* out) {
  __m128i rk[15] = {};
  for (int r = 0; r <= rounds; ++r) rk[r] = LoadBlock(roundBytes + 16 * r);
  StoreBlock(out, EncryptOne(rk, rounds, LoadBlock(in)));
}

TOLMERA_AES_TARGET void AesCounterBlocksAesNi(const uint8_t* roundBytes, int rounds, uint64_t& counter,
                                              const uint8_t* in, uint8_t* out, size_t blocks) {
  constexpr int kLanes = 8;
  __m128i rk[15] = {};
  for (int r = 0; r <= rounds; ++r) rk[r] = LoadBlock(roundBytes + 16 * r);
  uint64_t next = counter;

  for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
    // The lane loops are unrolled so the eight blocks stay in registers and
    // their rounds overlap in the pipeline.
    __m128i lane[kLanes];
#pragma GCC unroll 8
    for (int i = 0; i < kLanes; ++i) lane[i] = _mm_xor_si128(CounterBlock(++next), rk[0]);
    for (int r = 1; r < rounds; ++r) {
#pragma GCC unroll 8
      for (int i = 0; i < kLanes; ++i) lane[i] = _mm_aesenc_si128(lane[i], rk[r]);
    }
#pragma GCC unroll 8
    for (int i = 0; i < kLanes; ++i) {
      lane[i] = _mm_aesenclast_si128(lane[i], rk[rounds]);
      StoreBlock(out + 16 * i, _mm_xor_si128(lane[i], LoadBlock(in + 16 * i)));
    }
  }
  for (; blocks > 0; --blocks, in += 16, out += 16) {
    StoreBlock(out, _mm_xor_si128(EncryptOne(rk, rounds, CounterBlock(++next)), LoadBlock(in)));
  }
  counter = next;
}

}  // namespace tolmera::engine

#else

namespace tolmera::engine {

void AesEncryptBlockAesNi(const uint8_t*, int, const uint8_t*, uint8_t*) {}
void AesCounterBlocksAesNi(const uint8_t*, int, uint64_t&, const uint8_t*, uint8_t*, size_t) {}

}  // namespace tolmera::engine

#endif
