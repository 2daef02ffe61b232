/*
 * Builds the ciphers that encrypt one entry as it is written, and the random bytes they draw. The
 * traditional cipher fills its header from a TZFSaltSource and sets up its keys on each Header()
 * call. The AES cipher draws a 16-byte salt and builds its transform in the constructor, and
 * builds it again on each Restart(). A seeded TZFSaltSource gives a repeatable sequence; an
 * unseeded one reads the random device.
 */
#include "engine/write/entry_cipher.h"

#include <array>

namespace tolmera::engine {

namespace {

constexpr uint32_t kAes256Bits = 256;
constexpr size_t kAes256SaltSize = 16;

class TraditionalCipher : public TZFEntryCipher {
 public:
  TraditionalCipher(const std::string& password, uint32_t crc32, TZFSaltSource& salts) : password_(password) {
    const std::vector<uint8_t> filler = salts.Bytes(10);
    std::copy(filler.begin(), filler.end(), header_.begin());
    header_[10] = static_cast<uint8_t>(crc32 >> 16);
    // Byte 11 takes the CRC-32's top byte, the check byte a reader tests after decrypting the
    // header.
    header_[11] = static_cast<uint8_t>(crc32 >> 24);
  }
  size_t Overhead() const override { return kPkzipHeaderSize; }
  std::vector<uint8_t> Header() override {
    // The keys are set up here and not in the constructor, so Header() must be called before any
    // Encrypt; a second call for a restarted entry starts from the same keys.
    PkzipInitKeys(password_, keys_);
    std::vector<uint8_t> header(header_.begin(), header_.end());
    PkzipEncryptBuffer(header.data(), header.size(), keys_);
    return header;
  }
  void Encrypt(uint8_t* data, size_t count) override { PkzipEncryptBuffer(data, count, keys_); }
  std::vector<uint8_t> Trailer() override { return {}; }
  void Restart() override {}  // Header() starts the keys again

 private:
  std::string password_;
  std::array<uint8_t, kPkzipHeaderSize> header_{};
  TZFPkzipKeys keys_;
};

}  // namespace

TZFSaltSource::TZFSaltSource(std::optional<uint64_t> seed) {
  if (seed) seeded_.emplace(*seed);
}

std::vector<uint8_t> TZFSaltSource::Bytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  // Each byte is the low 8 bits of one draw.
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(seeded_ ? seeded_->Next() : device_());
  return bytes;
}

std::unique_ptr<TZFEntryCipher> MakeTraditionalCipher(const std::string& password, uint32_t crc32,
                                                      TZFSaltSource& salts) {
  return std::make_unique<TraditionalCipher>(password, crc32, salts);
}

TZFAesEntryCipher::TZFAesEntryCipher(const std::string& password, uint16_t version, TZFSaltSource& salts)
    : TZFAesEntryCipher(password, version, DrawSalt(salts)) {}

TZFAesEntryCipher::TZFAesEntryCipher(const std::string& password, uint16_t version, std::vector<uint8_t> salt)
    : password_(password), version_(version), salt_(std::move(salt)) {
  // Building the transform here derives the key on the constructing thread.
  Restart();
}

std::vector<uint8_t> TZFAesEntryCipher::DrawSalt(TZFSaltSource& salts) { return salts.Bytes(kAes256SaltSize); }

size_t TZFAesEntryCipher::Overhead() const {
  return static_cast<size_t>(transform_->GetHeaderSize() + transform_->GetAuthenticationCodeSize());
}

void TZFAesEntryCipher::Restart() {
  // A fresh transform with the same password and salt gives the same header and keys, so a
  // restarted entry matches its first attempt.
  transform_ = std::make_unique<TAESCryptoTransform>(kAes256Bits, version_);
  transform_->SetTransformMode(tmEncrypt);
  transform_->SetPasswordAndSalt(password_, salt_);
}

}  // namespace tolmera::engine
