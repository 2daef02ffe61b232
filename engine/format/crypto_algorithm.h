// Which cipher protects an entry's data. An encrypted entry starts with the
// traditional cipher; an AES extra block names one of the AES key sizes.
#pragma once

#include <cstdint>

namespace tolmera::engine {

enum TZFCryptoAlgorithm : uint8_t {
  caPkzipClassic = 0,
  caAES_128 = 1,
  caAES_192 = 2,
  caAES_256 = 3,
};

}  // namespace tolmera::engine
