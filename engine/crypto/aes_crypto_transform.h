// ZIP AES entries (AE-1 and AE-2): PBKDF2-HMAC-SHA1 with 1000 iterations turns
// password and salt into an AES key, a MAC key and a 2-byte password verifier;
// the data is AES in the little-endian counter mode, authenticated by the
// first 10 bytes of HMAC-SHA1 over the ciphertext.
//
// Entry data layout: salt (key length / 2 bytes), verifier (2), encrypted
// data, authentication code (10).
#pragma once

#include <memory>

#include "engine/crypto/aes_cipher.h"
#include "engine/crypto/crypto_transform.h"
#include "engine/crypto/hash_registry.h"
#include "engine/crypto/hmac.h"
#include "engine/crypto/pbkdf2.h"

namespace tolmera::engine {

inline constexpr int kAesAuthenticationCodeSize = 10;
inline constexpr size_t kAesVerifierSize = 2;

class TAESCryptoTransform : public TZFCryptoTransform {
 public:
  // keySizeBits: 128, 192 or 256. The version and the actual compression
  // method only go into GetExtraField; the engine always uses version 2.
  explicit TAESCryptoTransform(uint32_t keySizeBits, uint16_t version = 2, uint16_t actualMethod = 0);
  // The password and the derived keys are wiped.
  ~TAESCryptoTransform() override;

  // Reading with a salt already read keeps it; otherwise a fresh random salt
  // is made. Then the keys are derived, restarting MAC and counter.
  void SetPassword(const std::string& password) override;
  // Writing with a salt the caller drew (key length / 2 bytes): stores both
  // and derives the keys, restarting MAC and counter.
  void SetPasswordAndSalt(const std::string& password, std::vector<uint8_t> salt);
  // Derives with a separate generator; keys, cipher and MAC are untouched.
  bool CheckPassword(const std::string& password) override;
  std::vector<uint8_t> GetEncryptionKey() override { return aesKey_; }
  std::string GetPassword() override { return password_; }
  void ClearState() override;
  size_t DecryptBuffer(uint8_t* buffer, size_t count) override;
  size_t EncryptBuffer(const uint8_t* source, size_t sourceOffset, size_t count, uint8_t* destination,
                       size_t destinationOffset) override;
  // Salt followed by verifier.
  std::vector<uint8_t> GetHeader() override;
  // Reads the salt, derives the keys from it and the stored password, then
  // reads the stored verifier. A short read is not an error: CheckPassword
  // then returns False for any password.
  void ReadHeader(platform::Stream& stream) override;
  int GetHeaderSize() override { return static_cast<int>(SaltLength() + kAesVerifierSize); }
  std::vector<uint8_t> GetAuthenticationCode() override;
  // A short read is not an error: AuthenticationFailed then returns True.
  void ReadAuthenticationCode(platform::Stream& stream) override;
  int GetAuthenticationCodeSize() override { return authenticationCodeLength_; }
  // The entry and the CRC-32 are not consulted: an AES entry is judged by its
  // code alone, whatever its vendor version.
  bool AuthenticationFailed(const TDirItem* entry, uint32_t computedCrc32) override;
  // ID 0x9901: version, "AE", strength 1/2/3 from the key length, actual method.
  TZFExtraBlock GetExtraField() override;

  uint16_t KeyLength() const { return keyLength_; }

 private:
  size_t SaltLength() const { return keyLength_ / 2u; }
  void DeriveKeys();
  TAESCipher& Cipher();
  // The first 10 bytes of the finished MAC; the MAC restarts.
  std::vector<uint8_t> FinishMac();

  std::unique_ptr<TPBKDF2> keyGenerator_;
  std::unique_ptr<THmac> mac_;
  const THashDescriptor* hash_;
  std::unique_ptr<TAESCipher> cipher_;
  uint16_t keyLength_;
  std::vector<uint8_t> macKey_;
  std::vector<uint8_t> aesKey_;
  std::vector<uint8_t> verifier_;
  std::vector<uint8_t> salt_;
  std::vector<uint8_t> authenticationCode_;
  std::string password_;
  uint16_t version_;
  uint16_t actualMethod_;
  int32_t authenticationCodeLength_ = kAesAuthenticationCodeSize;
  bool headerShort_ = false;  // the last ReadHeader ran out of data
  bool codeShort_ = false;    // the last ReadAuthenticationCode ran out of data
};

}  // namespace tolmera::engine
