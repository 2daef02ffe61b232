// Encrypting one entry on the writing side: what goes before its data, the
// data itself in order, and what follows it. Random bytes (salts, the
// traditional header's filler) come from a TZFSaltSource.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/crypto/aes_crypto_transform.h"
#include "engine/crypto/pkzip_cipher.h"
#include "engine/crypto/pseudo_random.h"

namespace tolmera::engine {

enum class TZFEncryption { kNone, kTraditional, kAes256 };

// Random bytes for salts: the system's random device, or, given a seed, a
// fixed sequence (tests that compare archives byte for byte).
class TZFSaltSource {
 public:
  explicit TZFSaltSource(std::optional<uint64_t> seed);
  std::vector<uint8_t> Bytes(size_t count);

 private:
  std::optional<TZFPseudoRandom> seeded_;
  std::random_device device_;
};

// Entries below this size are written as AE-2 (no CRC-32 in the headers, so
// that it tells nothing of a short plaintext); larger ones as AE-1, whose
// CRC-32 readers check as well.
inline constexpr uint64_t kAe2BelowSize = 20;

class TZFEntryCipher {
 public:
  virtual ~TZFEntryCipher() = default;
  // Bytes the cipher adds to the entry's data (header and code).
  virtual size_t Overhead() const = 0;
  // The bytes before the data.
  virtual std::vector<uint8_t> Header() = 0;
  // Encrypts the next data bytes in place.
  virtual void Encrypt(uint8_t* data, size_t count) = 0;
  // The bytes after the data.
  virtual std::vector<uint8_t> Trailer() = 0;
  // Starts the entry over with the same keys and header (the entry is being
  // written again).
  virtual void Restart() = 0;
};

// The traditional cipher: the header's check byte is the top byte of
// `crc32`, so the CRC-32 must be known before the data is written.
std::unique_ptr<TZFEntryCipher> MakeTraditionalCipher(const std::string& password, uint32_t crc32,
                                                      TZFSaltSource& salts);

// AES-256 with a fresh salt; `version` (1: AE-1, 2: AE-2) is the one the
// entry's AES block names.
class TZFAesEntryCipher : public TZFEntryCipher {
 public:
  TZFAesEntryCipher(const std::string& password, uint16_t version, TZFSaltSource& salts);
  // With a salt drawn before: derives the key here (PBKDF2, the bulk of the
  // work of encrypting a small file), on whichever thread calls it.
  TZFAesEntryCipher(const std::string& password, uint16_t version, std::vector<uint8_t> salt);
  // The salt this cipher wants, drawn from `salts`.
  static std::vector<uint8_t> DrawSalt(TZFSaltSource& salts);
  size_t Overhead() const override;
  std::vector<uint8_t> Header() override { return transform_->GetHeader(); }
  void Encrypt(uint8_t* data, size_t count) override { transform_->EncryptBuffer(data, 0, count, data, 0); }
  std::vector<uint8_t> Trailer() override { return transform_->GetAuthenticationCode(); }
  void Restart() override;

 private:
  std::string password_;
  uint16_t version_;
  std::vector<uint8_t> salt_;
  std::unique_ptr<TAESCryptoTransform> transform_;
};

}  // namespace tolmera::engine
