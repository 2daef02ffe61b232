// Wiping secrets (passwords, derived keys) from memory before it is freed or
// reused, in a way the compiler may not leave out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolmera::engine {

inline void SecureWipe(void* data, size_t size) {
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) bytes[i] = 0;
}

// Zeroes the whole allocation (capacity, not only the size) and empties it.
inline void SecureWipe(std::string& text) {
  text.resize(text.capacity());
  SecureWipe(text.data(), text.size());
  text.clear();
}

inline void SecureWipe(std::vector<uint8_t>& bytes) {
  SecureWipe(bytes.data(), bytes.size());
  bytes.clear();
}

}  // namespace tolmera::engine
