// SHA-1 (FIPS 180). The block function runs on the SHA extensions when the
// processor has them and acceleration is on, otherwise in portable code; both
// give the same digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolmera::engine {

inline constexpr size_t kSha1BlockLength = 64;
inline constexpr size_t kSha1DigestLength = 20;
using TSha1Digest = std::array<uint8_t, kSha1DigestLength>;

// Folds `blocks` 64-byte blocks into the five chaining words.
void Sha1Compress(uint32_t state[5], const uint8_t* data, size_t blocks);
// The two implementations behind Sha1Compress, for tests and benchmarks.
void Sha1CompressPortable(uint32_t state[5], const uint8_t* data, size_t blocks);
void Sha1CompressShaNi(uint32_t state[5], const uint8_t* data, size_t blocks);

// A running SHA-1 computation. Trivially copyable: a copy continues
// independently (HMAC keeps pre-keyed copies).
class TSha1 {
 public:
  TSha1() { Reset(); }
  void Reset();
  void Update(const uint8_t* data, size_t count);
  // Writes the 20-byte digest; the object must be Reset before reuse.
  void Finish(uint8_t* digest);

  static TSha1Digest Digest(const uint8_t* data, size_t count);

 private:
  uint32_t state_[5];
  uint64_t length_;  // bytes hashed so far
  uint8_t block_[kSha1BlockLength];
  size_t used_;  // bytes waiting in block_
};

}  // namespace tolmera::engine
