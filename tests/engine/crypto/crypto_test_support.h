// Helpers shared by the crypto tests: hex and text to bytes, seeded random
// bytes, and a fixture that runs a test once on the accelerated path and once
// on the portable one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/cpu_features.h"

namespace tolmera::engine::test {

inline std::vector<uint8_t> FromHex(std::string_view hex) {
  auto nibble = [](char c) -> uint8_t {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return static_cast<uint8_t>(c - 'A' + 10);
  };
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  return bytes;
}

inline std::string ToHex(const uint8_t* data, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < count; ++i) {
    hex += digits[data[i] >> 4];
    hex += digits[data[i] & 15];
  }
  return hex;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }

inline std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

inline std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t count) {
  std::vector<uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

enum class CryptoPath { Accelerated, Portable };

inline std::string PathName(const ::testing::TestParamInfo<CryptoPath>& info) {
  return info.param == CryptoPath::Accelerated ? "Accelerated" : "Portable";
}

// Runs each test on both paths. On a processor without the instructions the
// accelerated run takes the portable code too.
class BothPaths : public ::testing::TestWithParam<CryptoPath> {
 protected:
  void SetUp() override { SetCryptoAcceleration(GetParam() == CryptoPath::Accelerated); }
  void TearDown() override { SetCryptoAcceleration(true); }
};

// Restores acceleration when a test that switches paths itself ends.
struct AccelerationGuard {
  ~AccelerationGuard() { SetCryptoAcceleration(true); }
};

#define TOLMERA_BOTH_PATHS(suite)                                                                            \
  INSTANTIATE_TEST_SUITE_P(Paths, suite,                                                                     \
                           ::testing::Values(::tolmera::engine::test::CryptoPath::Accelerated,                \
                                             ::tolmera::engine::test::CryptoPath::Portable),                  \
                           ::tolmera::engine::test::PathName)

}  // namespace tolmera::engine::test
