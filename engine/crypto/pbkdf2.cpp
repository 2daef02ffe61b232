/*
 * Derives key bytes from a password by PBKDF2 with HMAC-SHA1. The constructors keep the password,
 * iteration count and salt, with the salt either freshly generated or copied. Repeated DeriveKey
 * calls on one object therefore give the same bytes. Each digest-sized block of output starts from
 * the salt followed by a block counter, runs the chained HMAC iterations, and XORs their results
 * together.
 */
#include "engine/crypto/pbkdf2.h"

#include <algorithm>

#include "engine/crypto/hmac.h"
#include "engine/crypto/pseudo_random.h"

namespace tolmera::engine {

TPBKDF2::TPBKDF2(std::string_view password, uint32_t iterations, uint16_t saltLength)
    : iterations_(iterations), salt_(saltLength), password_(password) {
  TZFPseudoRandom random;
  for (auto& byte : salt_) byte = static_cast<uint8_t>(random.Below(255));
}

TPBKDF2::TPBKDF2(std::string_view password, uint32_t iterations, uint16_t saltLength, const uint8_t* salt)
    : iterations_(iterations), salt_(salt, salt + saltLength), password_(password) {}

std::vector<uint8_t> TPBKDF2::DeriveKey(size_t length) const {
  const THashDescriptor& sha1 = *FindHash(kHashSha1);
  const THmac prf(sha1, reinterpret_cast<const uint8_t*>(password_.data()), password_.size());
  const size_t digestLength = prf.DigestLength();

  std::vector<uint8_t> key(length);
  std::vector<uint8_t> saltAndIndex(salt_);
  // The four bytes added here hold the block counter, which is rewritten for each block.
  saltAndIndex.resize(salt_.size() + 4);
  uint8_t u[kMaxHashDigestLength];
  uint8_t t[kMaxHashDigestLength];
  uint32_t index = 1;
  // With a 20-byte SHA-1 digest and length 32, block 1 fills bytes 0 to 19, block 2 fills bytes 20
  // to 31, and the loop stops at done = 40.
  for (size_t done = 0; done < length; done += digestLength, ++index) {
    uint8_t* indexBytes = saltAndIndex.data() + salt_.size();
    indexBytes[0] = static_cast<uint8_t>(index >> 24);
    indexBytes[1] = static_cast<uint8_t>(index >> 16);
    indexBytes[2] = static_cast<uint8_t>(index >> 8);
    indexBytes[3] = static_cast<uint8_t>(index);
    prf.Compute(saltAndIndex.data(), saltAndIndex.size(), u);
    std::copy(u, u + digestLength, t);
    // With iterations_ at 1 or 0 this loop does not run, so the block is just the first HMAC
    // result.
    for (uint32_t i = 1; i < iterations_; ++i) {
      prf.Compute(u, digestLength, u);
      for (size_t j = 0; j < digestLength; ++j) t[j] ^= u[j];
    }
    // Only the last block is cut short: min(20, 32 - 20) = 12 bytes.
    std::copy(t, t + std::min(digestLength, length - done), key.begin() + static_cast<ptrdiff_t>(done));
  }
  return key;
}

}  // namespace tolmera::engine
