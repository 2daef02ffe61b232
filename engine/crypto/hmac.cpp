/*
 * Absorbs the padded key into two saved states at construction. Update feeds running_. Finish
 * closes the inner hash, passes it through a copy of the outer state and resets running_. Compute
 * does the same work on local copies instead.
 */
#include "engine/crypto/hmac.h"

#include <cstring>

namespace tolmera::engine {

THmac::THmac(const THashDescriptor& hash, const uint8_t* key, size_t keyLength) : hash_(&hash) {
  uint8_t block[kMaxHashBlockLength] = {};
  // A longer key is replaced by its digest, and shorter keys are zero-padded: for SHA-1, a 20-byte
  // key fills 20 of the 64 bytes.
  if (keyLength > hash.BlockLength) {
    THashState state;
    hash.Init(state);
    hash.Update(state, key, keyLength);
    hash.Finish(state, block);
  } else if (keyLength > 0) {
    std::memcpy(block, key, keyLength);
  }
  uint8_t pad[kMaxHashBlockLength];
  for (size_t i = 0; i < hash.BlockLength; ++i) pad[i] = block[i] ^ 0x36;
  hash.Init(innerKeyed_);
  hash.Update(innerKeyed_, pad, hash.BlockLength);
  for (size_t i = 0; i < hash.BlockLength; ++i) pad[i] = block[i] ^ 0x5C;
  hash.Init(outerKeyed_);
  hash.Update(outerKeyed_, pad, hash.BlockLength);
  // The saved inner state is copied here so that each message starts from the keyed state.
  running_ = innerKeyed_;
}

void THmac::Update(const uint8_t* data, size_t count) { hash_->Update(running_, data, count); }

void THmac::Finish(uint8_t* mac) {
  uint8_t inner[kMaxHashDigestLength];
  hash_->Finish(running_, inner);
  THashState outer = outerKeyed_;
  hash_->Update(outer, inner, hash_->DigestLength);
  hash_->Finish(outer, mac);
  running_ = innerKeyed_;
}

void THmac::Compute(const uint8_t* data, size_t count, uint8_t* mac) const {
  uint8_t inner[kMaxHashDigestLength];
  THashState state = innerKeyed_;
  hash_->Update(state, data, count);
  hash_->Finish(state, inner);
  state = outerKeyed_;
  hash_->Update(state, inner, hash_->DigestLength);
  hash_->Finish(state, mac);
}

}  // namespace tolmera::engine
