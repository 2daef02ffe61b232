// Hash descriptors: HMAC and PBKDF2 are written against this small interface
// rather than against SHA-1 itself. A registry hands descriptors out by numeric
// ID or by case-insensitive name; SHA-1 (ID 3, "SHA1") is the one registered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolmera::engine {

// Storage for the running state of any registered hash. A plain byte block:
// copying it copies the computation (HMAC keeps pre-keyed copies).
struct THashState {
  alignas(16) unsigned char Bytes[160];
};

struct THashDescriptor {
  int Id;
  std::string_view Name;
  size_t BlockLength;
  size_t DigestLength;
  void (*Init)(THashState& state);
  void (*Update)(THashState& state, const uint8_t* data, size_t count);
  // Writes DigestLength bytes; the state must be Init'ed again before reuse.
  void (*Finish)(THashState& state, uint8_t* digest);
};

inline constexpr int kHashSha1 = 3;
inline constexpr size_t kMaxHashBlockLength = 128;
inline constexpr size_t kMaxHashDigestLength = 64;

// nullptr when nothing is registered under that ID or name.
const THashDescriptor* FindHash(int id);
const THashDescriptor* FindHash(std::string_view name);

}  // namespace tolmera::engine
