// A 16-byte block cipher run in counter mode, the one chaining mode the engine
// uses. Counter mode here is the ZIP AES variant: the counter is a
// little-endian integer over bytes 0 to 7 of the counter block (bytes 8 to 15
// stay 0), incremented before each keystream block, so the first keystream
// block is E(key, 1). Encrypting and decrypting are the same XOR; position
// and counter carry across calls, so chunk boundaries have no effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/errors.h"

namespace tolmera::engine {

// A cipher was used before it had a key:
// "<class> is not initialized call Init() or InitKey() before."
class ECipherError : public Exception {
 public:
  explicit ECipherError(std::string_view className);
};

class TBlockCipher {
 public:
  static constexpr size_t kBlockSize = 16;

  virtual ~TBlockCipher() = default;
  virtual const char* ClassName() const = 0;

  // Keys the cipher and restarts counter mode.
  virtual void InitKey(const uint8_t* key, size_t length) = 0;
  bool Initialized() const { return initialized_; }

  // Restarts counter mode: counter block 0, keystream used up.
  void SetCounterMode();

  // Counter mode over `count` bytes from `in` to `out` (which may be the
  // same buffer). Both throw ECipherError without a key.
  void EncryptCTR(const uint8_t* in, uint8_t* out, size_t count) { ApplyKeystream(in, out, count); }
  void DecryptCTR(const uint8_t* in, uint8_t* out, size_t count) { ApplyKeystream(in, out, count); }

  // One block in the encrypting direction. Throws ECipherError without a key.
  void EncryptBlock(const uint8_t* in, uint8_t* out);

 protected:
  void SetInitialized() { initialized_ = true; }
  virtual void EncryptOneBlock(const uint8_t* in, uint8_t* out) const = 0;
  // XORs `blocks` whole blocks with the keystream of counters counter + 1 to
  // counter + blocks and advances `counter` by `blocks`. The default goes
  // through EncryptOneBlock; a cipher overrides it to run blocks in parallel.
  virtual void CounterBlocks(uint64_t& counter, const uint8_t* in, uint8_t* out, size_t blocks) const;

 private:
  void ApplyKeystream(const uint8_t* in, uint8_t* out, size_t count);
  void RequireKey() const;

  bool initialized_ = false;
  uint64_t counter_ = 0;
  uint8_t keystream_[kBlockSize] = {};
  size_t position_ = kBlockSize;
};

}  // namespace tolmera::engine
