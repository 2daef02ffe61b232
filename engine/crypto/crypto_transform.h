// The engine's cipher transform for one encrypted entry: password check,
// chunked decryption or encryption, the header before the data and the
// authentication code after it. One transform lives for one entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/format/extra_area.h"
#include "platform/stream.h"

namespace tolmera::engine {

struct TDirItem;

enum TZFTransformMode : uint8_t {
  tmEncrypt = 0,  // writing
  tmDecrypt = 1,  // reading
};

class TZFCryptoTransform {
 public:
  virtual ~TZFCryptoTransform() = default;

  // Stores the password and derives the keys.
  virtual void SetPassword(const std::string& password) = 0;
  // True when `password`'s verifier equals the one read from the entry.
  virtual bool CheckPassword(const std::string& password) = 0;
  // The key buffer of the cipher.
  virtual std::vector<uint8_t> GetEncryptionKey() = 0;
  virtual std::string GetPassword() = 0;
  virtual void SetTransformMode(TZFTransformMode mode) { mode_ = mode; }
  // Forgets password, keys, verifier, salt, key generator and cipher.
  virtual void ClearState() = 0;
  // Authenticates then decrypts `count` bytes in place; returns count.
  virtual size_t DecryptBuffer(uint8_t* buffer, size_t count) = 0;
  // Encrypts `count` bytes from source + sourceOffset to destination +
  // destinationOffset (the ranges may be the same), then authenticates the
  // ciphertext; returns count.
  virtual size_t EncryptBuffer(const uint8_t* source, size_t sourceOffset, size_t count, uint8_t* destination,
                               size_t destinationOffset) = 0;
  // The bytes written before the entry's data.
  virtual std::vector<uint8_t> GetHeader() = 0;
  // Reads the header at the stream's position and derives the keys from it.
  virtual void ReadHeader(platform::Stream& stream) = 0;
  virtual int GetHeaderSize() = 0;
  // Finishes the authentication; the code written after the entry's data.
  virtual std::vector<uint8_t> GetAuthenticationCode() = 0;
  // Reads the code that follows the entry's data.
  virtual void ReadAuthenticationCode(platform::Stream& stream) = 0;
  virtual int GetAuthenticationCodeSize() = 0;
  // Finishes the authentication; True when the computed code differs from the
  // one read.
  virtual bool AuthenticationFailed(const TDirItem* entry, uint32_t computedCrc32) = 0;
  // The extra-field block that describes the encryption.
  virtual TZFExtraBlock GetExtraField() = 0;

  TZFTransformMode TransformMode() const { return mode_; }

 protected:
  TZFTransformMode mode_ = tmEncrypt;
};

}  // namespace tolmera::engine
