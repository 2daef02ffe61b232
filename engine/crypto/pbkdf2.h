// PBKDF2 (RFC 2898) with HMAC-SHA1: the AES key generator. The password bytes
// are the HMAC key; the block index is appended to the salt as a 4-byte
// big-endian number from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolmera::engine {

// The iteration count every key derivation of the engine uses.
inline constexpr uint32_t kZFKeyIterations = 1000;

class TPBKDF2 {
 public:
  // Makes a fresh salt of `saltLength` bytes, each from 0 to 254, from a
  // pseudo-random generator seeded from the clock.
  TPBKDF2(std::string_view password, uint32_t iterations, uint16_t saltLength);
  // Copies `saltLength` bytes of `salt`.
  TPBKDF2(std::string_view password, uint32_t iterations, uint16_t saltLength, const uint8_t* salt);

  // `length` bytes of derived key material.
  std::vector<uint8_t> DeriveKey(size_t length) const;
  std::vector<uint8_t> GetSalt() const { return salt_; }

 private:
  uint32_t iterations_;
  std::vector<uint8_t> salt_;
  std::string password_;
};

}  // namespace tolmera::engine
