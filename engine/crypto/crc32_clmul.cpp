// The CRC-32 bulk update on carry-less multiplication (PCLMULQDQ): 64 bytes
// folded per step in four independent lanes, then folded to 128 bits,
// reduced to 64 and Barrett-reduced to 32 (the folding method for reflected
// polynomials, with the constants of 0xEDB88320). Only this file's functions
// are compiled for PCLMULQDQ (per-function target); callers come here only
// after cpuid said yes.
#include "engine/crypto/crc32.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define TOLMERA_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

namespace tolmera::engine {

namespace {

// x^(4*128+32) and x^(4*128-32) mod P: the 64-byte fold.
alignas(16) constexpr uint64_t kFold64[2] = {0x0154442bd4, 0x01c6e41596};
// x^(128+32) and x^(128-32) mod P: the 16-byte fold.
alignas(16) constexpr uint64_t kFold16[2] = {0x01751997d0, 0x00ccaa009e};
// x^64 mod P: 128 bits to 64.
alignas(16) constexpr uint64_t kFold8[2] = {0x0163cd6124, 0};
// P and the Barrett constant mu.
alignas(16) constexpr uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

TOLMERA_CLMUL_TARGET inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

TOLMERA_CLMUL_TARGET inline __m128i Fold(__m128i value, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(value, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(value, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

}  // namespace

// `count` is at least 64 and a multiple of 16; `value` is the running
// register as Crc32Update keeps it.
TOLMERA_CLMUL_TARGET uint32_t Crc32UpdateClmul(uint32_t value, const uint8_t* data, size_t count) {
  __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(value)));
  __m128i x2 = Load(data + 16);
  __m128i x3 = Load(data + 32);
  __m128i x4 = Load(data + 48);
  data += 64;
  count -= 64;

  const __m128i fold64 = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold64));
  for (; count >= 64; data += 64, count -= 64) {
    x1 = Fold(x1, fold64, Load(data));
    x2 = Fold(x2, fold64, Load(data + 16));
    x3 = Fold(x3, fold64, Load(data + 32));
    x4 = Fold(x4, fold64, Load(data + 48));
  }

  const __m128i fold16 = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold16));
  x1 = Fold(x1, fold16, x2);
  x1 = Fold(x1, fold16, x3);
  x1 = Fold(x1, fold16, x4);
  for (; count >= 16; data += 16, count -= 16) x1 = Fold(x1, fold16, Load(data));

  // 128 bits to 64.
  const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x2b = _mm_clmulepi64_si128(x1, fold16, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
  const __m128i fold8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold8));
  x2b = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, mask32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, fold8, 0x00), x2b);

  // Barrett reduction to 32 bits.
  const __m128i barrett = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
  x2b = _mm_and_si128(x1, mask32);
  x2b = _mm_clmulepi64_si128(x2b, barrett, 0x10);
  x2b = _mm_and_si128(x2b, mask32);
  x2b = _mm_clmulepi64_si128(x2b, barrett, 0x00);
  x1 = _mm_xor_si128(x1, x2b);
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

}  // namespace tolmera::engine

#endif
