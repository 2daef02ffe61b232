// HMAC (RFC 2104) over a registered hash. The key is absorbed once: the inner
// and outer states after the padded key are kept, so each message costs only
// its own blocks plus one outer block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/crypto/hash_registry.h"
#include "engine/crypto/secure_wipe.h"

namespace tolmera::engine {

class THmac {
 public:
  // A key longer than the hash's block is hashed first.
  THmac(const THashDescriptor& hash, const uint8_t* key, size_t keyLength);
  // The keyed states are wiped.
  ~THmac() {
    SecureWipe(&innerKeyed_, sizeof innerKeyed_);
    SecureWipe(&outerKeyed_, sizeof outerKeyed_);
    SecureWipe(&running_, sizeof running_);
  }
  THmac(const THmac&) = default;
  THmac& operator=(const THmac&) = default;

  const THashDescriptor& Hash() const { return *hash_; }
  size_t DigestLength() const { return hash_->DigestLength; }

  void Update(const uint8_t* data, size_t count);
  // Writes DigestLength() bytes and starts a new message under the same key.
  void Finish(uint8_t* mac);

  // The MAC of one message, leaving any message in progress untouched.
  void Compute(const uint8_t* data, size_t count, uint8_t* mac) const;

 private:
  const THashDescriptor* hash_;
  THashState innerKeyed_;
  THashState outerKeyed_;
  THashState running_;
};

}  // namespace tolmera::engine
