// The AES extra block (ID 0x9901): 7 data bytes naming the key size and the
// compression method that the AES marker method 99 stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/format/crypto_algorithm.h"
#include "engine/format/record_fields.h"

namespace tolmera::engine {

struct TZFAesBlock {
  static constexpr size_t kSize = 7;
  uint16_t VendorVersion = 0;  // not checked
  uint16_t VendorID = 0;       // two ASCII letters, not checked
  uint8_t KeyStrength = 0;     // 1, 2, 3: AES-128, -192, -256
  uint16_t Method = 0;         // the entry's real compression method

  template <class Self, class Visit>
  static constexpr void Fields(Self& r, Visit& v) {
    v(r.VendorVersion), v(r.VendorID), v(r.KeyStrength), v(r.Method);
  }
  bool operator==(const TZFAesBlock&) const = default;
};
static_assert(FieldBytes<TZFAesBlock>() == TZFAesBlock::kSize);

// The block's fields; empty when the data is shorter than 7 bytes (the block
// is then ignored). Bytes after the seventh are ignored.
std::optional<TZFAesBlock> ParseAesBlock(std::span<const uint8_t> data);

// The cipher a key strength names; empty for any value but 1, 2 and 3.
std::optional<TZFCryptoAlgorithm> CipherForKeyStrength(uint8_t keyStrength);

}  // namespace tolmera::engine
