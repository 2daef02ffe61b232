// AES (FIPS-197), encrypting direction only: counter mode never needs the
// inverse cipher. Blocks run on AES-NI when the processor has it and
// acceleration is on, otherwise on portable table code with the same result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/crypto/block_cipher.h"
#include "engine/crypto/secure_wipe.h"

namespace tolmera::engine {

class TAESCipher : public TBlockCipher {
 public:
  static constexpr size_t kMaxKeyLength = 32;

  TAESCipher() = default;
  // Keyed and in counter mode.
  TAESCipher(const uint8_t* key, size_t length) { InitKey(key, length); }
  // The round keys are wiped.
  ~TAESCipher() override {
    SecureWipe(words_, sizeof words_);
    SecureWipe(bytes_, sizeof bytes_);
  }

  const char* ClassName() const override { return "TAESCipher"; }

  // Keys of up to 32 bytes: 10 rounds up to 16 bytes, 12 up to 24, 14 above;
  // a key shorter than its size class is padded with zero bytes. Longer keys
  // are cut to 32 bytes.
  void InitKey(const uint8_t* key, size_t length) override;
  int Rounds() const { return rounds_; }

 protected:
  void EncryptOneBlock(const uint8_t* in, uint8_t* out) const override;
  void CounterBlocks(uint64_t& counter, const uint8_t* in, uint8_t* out, size_t blocks) const override;

 private:
  int rounds_ = 0;
  uint32_t words_[4 * 15] = {};            // round keys as big-endian words
  alignas(16) uint8_t bytes_[16 * 15] = {};  // the same round keys in byte order
};

// The portable and AES-NI block functions over an expanded key (round-key
// bytes in FIPS-197 order), for tests and benchmarks.
void AesEncryptBlockPortable(const uint32_t* roundWords, int rounds, const uint8_t* in, uint8_t* out);
void AesEncryptBlockAesNi(const uint8_t* roundBytes, int rounds, const uint8_t* in, uint8_t* out);
// Counter-mode XOR of whole blocks on AES-NI, eight blocks in flight.
void AesCounterBlocksAesNi(const uint8_t* roundBytes, int rounds, uint64_t& counter, const uint8_t* in,
                           uint8_t* out, size_t blocks);

}  // namespace tolmera::engine
