/*
 * Runs counter mode for TBlockCipher. ApplyKeystream first uses what is left of the previous
 * keystream block, then passes whole blocks to CounterBlocks, which a cipher may override. For a
 * tail it encrypts one more counter block and keeps the unused bytes for the next call. The shared
 * counter_ and position_ carry state across calls, and SetCounterMode resets them.
 */
#include "engine/crypto/block_cipher.h"

namespace tolmera::engine {

namespace {

// The counter is written low byte first: for counter 0x0102 the block is 02 01 followed by
// fourteen zeros.
void MakeCounterBlock(uint64_t counter, uint8_t* block) {
  for (size_t i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>(counter >> (8 * i));
  for (size_t i = 8; i < TBlockCipher::kBlockSize; ++i) block[i] = 0;
}

std::u16string NotInitializedMessage(std::string_view className) {
  std::u16string message(className.begin(), className.end());
  message += u" is not initialized call Init() or InitKey() before.";
  return message;
}

}  // namespace

ECipherError::ECipherError(std::string_view className) : Exception(NotInitializedMessage(className)) {}

void TBlockCipher::SetCounterMode() {
  counter_ = 0;
  // A position equal to the block size means the keystream is used up, so the next call starts
  // fresh at counter 1.
  position_ = kBlockSize;
}

void TBlockCipher::RequireKey() const {
  if (!initialized_) throw ECipherError(ClassName());
}

void TBlockCipher::EncryptBlock(const uint8_t* in, uint8_t* out) {
  RequireKey();
  EncryptOneBlock(in, out);
}

void TBlockCipher::CounterBlocks(uint64_t& counter, const uint8_t* in, uint8_t* out, size_t blocks) const {
  uint8_t block[kBlockSize];
  for (; blocks > 0; --blocks, in += kBlockSize, out += kBlockSize) {
    MakeCounterBlock(++counter, block);
    EncryptOneBlock(block, block);
    for (size_t i = 0; i < kBlockSize; ++i) out[i] = in[i] ^ block[i];
  }
}

void TBlockCipher::ApplyKeystream(const uint8_t* in, uint8_t* out, size_t count) {
  RequireKey();
  // Finish the keystream block left over from the previous call.
  while (count > 0 && position_ < kBlockSize) {
    *out++ = *in++ ^ keystream_[position_++];
    --count;
  }
  const size_t whole = count / kBlockSize;
  if (whole > 0) {
    CounterBlocks(counter_, in, out, whole);
    in += whole * kBlockSize;
    out += whole * kBlockSize;
    count -= whole * kBlockSize;
  }
  if (count > 0) {
    MakeCounterBlock(++counter_, keystream_);
    EncryptOneBlock(keystream_, keystream_);
    // position_ ends at count, so after a 5-byte tail the next call first uses keystream bytes 5
    // to 15.
    for (position_ = 0; position_ < count; ++position_) out[position_] = in[position_] ^ keystream_[position_];
  }
}

}  // namespace tolmera::engine
