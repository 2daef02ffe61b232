// SHA-1 block function on the SHA extensions. Only this file's functions are
// compiled for them (per-function target), so the rest of the program stays
// baseline x86-64; Sha1Compress calls in here only after cpuid said yes.
#include "engine/crypto/sha1.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define TOLMERA_SHA_TARGET __attribute__((target("sha,sse4.1")))

namespace tolmera::engine {

namespace {

// One group of four rounds, g = 0..19, in the instruction set's usual
// interleaving: message word vectors m[g % 4] feed the rounds, while the
// schedule for groups g + 1 to g + 3 is advanced (msg2, xor, msg1).
// e[0] and e[1] alternate as the E input of successive groups.
template <int g>
TOLMERA_SHA_TARGET __attribute__((always_inline)) inline void Rounds(__m128i& abcd, __m128i (&e)[2], __m128i (&m)[4]) {
  constexpr int use = g & 1;
  if constexpr (g == 0) {
    e[0] = _mm_add_epi32(e[0], m[0]);
  } else {
    e[use] = _mm_sha1nexte_epu32(e[use], m[g % 4]);
  }
  e[use ^ 1] = abcd;
  if constexpr (g + 1 >= 4 && g + 1 <= 19) m[(g + 1) % 4] = _mm_sha1msg2_epu32(m[(g + 1) % 4], m[g % 4]);
  abcd = _mm_sha1rnds4_epu32(abcd, e[use], g / 5);
  if constexpr (g + 2 >= 4 && g + 2 <= 19) m[(g + 2) % 4] = _mm_xor_si128(m[(g + 2) % 4], m[g % 4]);
  if constexpr (g + 3 >= 4 && g + 3 <= 19) m[(g + 3) % 4] = _mm_sha1msg1_epu32(m[(g + 3) % 4], m[g % 4]);
}

}  // namespace

TOLMERA_SHA_TARGET void Sha1CompressShaNi(uint32_t state[5], const uint8_t* data, size_t blocks) {
  const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607ll, 0x08090A0B0C0D0E0Fll);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

  for (; blocks > 0; --blocks, data += kSha1BlockLength) {
    const __m128i abcdSaved = abcd;
    const __m128i eSaved = e0;
    __m128i m[4];
    for (int i = 0; i < 4; ++i) {
      m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
    }
    __m128i e[2] = {e0, e0};
    Rounds<0>(abcd, e, m);
    Rounds<1>(abcd, e, m);
    Rounds<2>(abcd, e, m);
    Rounds<3>(abcd, e, m);
    Rounds<4>(abcd, e, m);
    Rounds<5>(abcd, e, m);
    Rounds<6>(abcd, e, m);
    Rounds<7>(abcd, e, m);
    Rounds<8>(abcd, e, m);
    Rounds<9>(abcd, e, m);
    Rounds<10>(abcd, e, m);
    Rounds<11>(abcd, e, m);
    Rounds<12>(abcd, e, m);
    Rounds<13>(abcd, e, m);
    Rounds<14>(abcd, e, m);
    Rounds<15>(abcd, e, m);
    Rounds<16>(abcd, e, m);
    Rounds<17>(abcd, e, m);
    Rounds<18>(abcd, e, m);
    Rounds<19>(abcd, e, m);
    // After group 19 e[0] holds the ABCD that entered it; its rotated A is the new E.
    e0 = _mm_sha1nexte_epu32(e[0], eSaved);
    abcd = _mm_add_epi32(abcd, abcdSaved);
  }

  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

}  // namespace tolmera::engine

#else

namespace tolmera::engine {
void Sha1CompressShaNi(uint32_t state[5], const uint8_t* data, size_t blocks) {
  Sha1CompressPortable(state, data, blocks);
}
}  // namespace tolmera::engine

#endif
