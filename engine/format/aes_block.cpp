/*
 * Reads the AES block's fields through ReadRecord and maps its key strength onto one of the three
 * AES ciphers.
 */
#include "engine/format/aes_block.h"

#include "platform/byte_reader.h"

namespace tolmera::engine {

std::optional<TZFAesBlock> ParseAesBlock(std::span<const uint8_t> data) {
  platform::ByteReader reader(data);
  return ReadRecord<TZFAesBlock>(reader);
}

std::optional<TZFCryptoAlgorithm> CipherForKeyStrength(uint8_t keyStrength) {
  switch (keyStrength) {
    case 1: return caAES_128;
    case 2: return caAES_192;
    case 3: return caAES_256;
    // Zero and 4 to 255 give nothing, and the caller then leaves Cipher as it was.
    default: return std::nullopt;
  }
}

}  // namespace tolmera::engine
