/*
 * Encrypts and decrypts one ZIP entry in the AES scheme. PBKDF2 over the password and salt yields,
 * back to back, the AES key, the HMAC key and a short password verifier. The entry header is the
 * salt followed by the verifier. Data runs through counter-mode AES and an HMAC over the
 * ciphertext, and the truncated HMAC follows the data as the authentication code. ReadHeader or a
 * password setter must come before any data, or Cipher() throws. Secret members are wiped on
 * destruction.
 */
#include "engine/crypto/aes_crypto_transform.h"

#include "engine/crypto/secure_wipe.h"

#include <algorithm>

#include "engine/format/aes_block.h"
#include "engine/format/zip_constants.h"

namespace tolmera::engine {

namespace {

// MAC and cipher take turns over pieces of this size, so a chunk is read
// from cache by the second pass.
constexpr size_t kInterleave = 16 * 1024;

// Reads what the stream gives, up to `count` bytes; never throws on a short
// read. True when all `count` bytes came.
bool ReadAvailable(platform::Stream& stream, uint8_t* buffer, size_t count) {
  while (count > 0) {
    const size_t got = stream.Read(buffer, count);
    // A zero-byte read is taken as the end of the stream. Partial reads loop until `count` is met.
    if (got == 0) return false;
    buffer += got;
    count -= got;
  }
  return true;
}

}  // namespace

TAESCryptoTransform::~TAESCryptoTransform() {
  SecureWipe(password_);
  SecureWipe(aesKey_);
  SecureWipe(macKey_);
  SecureWipe(verifier_);
}

TAESCryptoTransform::TAESCryptoTransform(uint32_t keySizeBits, uint16_t version, uint16_t actualMethod)
    : hash_(FindHash("SHA1")),
      keyLength_(static_cast<uint16_t>(keySizeBits / 8)),
      version_(version),
      actualMethod_(actualMethod) {}

void TAESCryptoTransform::SetPassword(const std::string& password) {
  password_ = password;
  // When decrypting, a salt that has already been read is kept. Otherwise a salt of SaltLength
  // bytes comes from a TPBKDF2 built without one.
  if (mode_ != tmDecrypt || salt_.empty()) {
    salt_ = TPBKDF2(password_, kZFKeyIterations, static_cast<uint16_t>(SaltLength())).GetSalt();
  }
  DeriveKeys();
}

void TAESCryptoTransform::SetPasswordAndSalt(const std::string& password, std::vector<uint8_t> salt) {
  password_ = password;
  salt_ = std::move(salt);
  DeriveKeys();
}

void TAESCryptoTransform::DeriveKeys() {
  keyGenerator_ =
      std::make_unique<TPBKDF2>(password_, kZFKeyIterations, static_cast<uint16_t>(salt_.size()), salt_.data());
  // For a 32-byte key this is 64 + kAesVerifierSize bytes: the AES key at 0–31, the MAC key at
  // 32–63, then the verifier.
  const std::vector<uint8_t> material = keyGenerator_->DeriveKey(2u * keyLength_ + kAesVerifierSize);
  const auto aesEnd = material.begin() + keyLength_;
  const auto macEnd = aesEnd + keyLength_;
  aesKey_.assign(material.begin(), aesEnd);
  macKey_.assign(aesEnd, macEnd);
  verifier_.assign(macEnd, material.end());
  mac_ = std::make_unique<THmac>(*hash_, macKey_.data(), macKey_.size());
  cipher_ = std::make_unique<TAESCipher>(aesKey_.data(), aesKey_.size());
  cipher_->SetCounterMode();
}

bool TAESCryptoTransform::CheckPassword(const std::string& password) {
  // A header cut short left the salt or the verifier incomplete, so no password is accepted.
  if (headerShort_) return false;
  const TPBKDF2 generator(password, kZFKeyIterations, static_cast<uint16_t>(salt_.size()), salt_.data());
  const std::vector<uint8_t> material = generator.DeriveKey(2u * keyLength_ + kAesVerifierSize);
  // Derivation goes into a local generator, so the object's keys, MAC and cipher stay unchanged.
  // Only the trailing verifier bytes are compared.
  return std::equal(material.end() - kAesVerifierSize, material.end(), verifier_.begin(), verifier_.end());
}

void TAESCryptoTransform::ClearState() {
  password_.clear();
  keyLength_ = 0;
  aesKey_.clear();
  macKey_.clear();
  verifier_.clear();
  salt_.clear();
  authenticationCode_.clear();
  headerShort_ = codeShort_ = false;
  keyGenerator_.reset();
  mac_.reset();
  cipher_.reset();
}

TAESCipher& TAESCryptoTransform::Cipher() {
  if (!cipher_ || !mac_) throw ECipherError("TAESCipher");
  return *cipher_;
}

size_t TAESCryptoTransform::DecryptBuffer(uint8_t* buffer, size_t count) {
  TAESCipher& cipher = Cipher();
  for (size_t done = 0; done < count;) {
    // A count of 40000 is handled in pieces of 16384, 16384 and 7232.
    const size_t piece = std::min(kInterleave, count - done);
    // When decrypting, the MAC takes the ciphertext before the piece is decrypted in place.
    // EncryptBuffer feeds it after encrypting, so both sides authenticate the same ciphertext.
    mac_->Update(buffer + done, piece);
    cipher.DecryptCTR(buffer + done, buffer + done, piece);
    done += piece;
  }
  return count;
}

size_t TAESCryptoTransform::EncryptBuffer(const uint8_t* source, size_t sourceOffset, size_t count,
                                          uint8_t* destination, size_t destinationOffset) {
  TAESCipher& cipher = Cipher();
  source += sourceOffset;
  destination += destinationOffset;
  for (size_t done = 0; done < count;) {
    const size_t piece = std::min(kInterleave, count - done);
    cipher.EncryptCTR(source + done, destination + done, piece);
    mac_->Update(destination + done, piece);
    done += piece;
  }
  return count;
}

std::vector<uint8_t> TAESCryptoTransform::GetHeader() {
  // The header's length is the salt's size plus kAesVerifierSize.
  std::vector<uint8_t> header(salt_);
  header.insert(header.end(), verifier_.begin(), verifier_.end());
  return header;
}

void TAESCryptoTransform::ReadHeader(platform::Stream& stream) {
  salt_.resize(SaltLength());
  const bool saltRead = ReadAvailable(stream, salt_.data(), salt_.size());
  // DeriveKeys uses password_ as it is currently set and the salt as read. It also sizes
  // verifier_, so that the stored verifier then overwrites the derived one.
  DeriveKeys();
  const bool verifierRead = ReadAvailable(stream, verifier_.data(), verifier_.size());
  headerShort_ = !saltRead || !verifierRead;
}

std::vector<uint8_t> TAESCryptoTransform::FinishMac() {
  Cipher();  // no MAC before the keys were derived
  uint8_t full[kMaxHashDigestLength];
  mac_->Finish(full);
  // Only the first authenticationCodeLength_ bytes of the digest are kept.
  return std::vector<uint8_t>(full, full + authenticationCodeLength_);
}

std::vector<uint8_t> TAESCryptoTransform::GetAuthenticationCode() {
  authenticationCode_ = FinishMac();
  return authenticationCode_;
}

void TAESCryptoTransform::ReadAuthenticationCode(platform::Stream& stream) {
  authenticationCode_.resize(static_cast<size_t>(authenticationCodeLength_));
  // A short read here makes AuthenticationFailed report a failure later.
  codeShort_ = !ReadAvailable(stream, authenticationCode_.data(), authenticationCode_.size());
}

bool TAESCryptoTransform::AuthenticationFailed(const TDirItem* /*entry*/, uint32_t /*computedCrc32*/) {
  // This ends the HMAC over everything decrypted so far, so it must follow the last DecryptBuffer
  // call.
  const std::vector<uint8_t> computed = FinishMac();
  if (codeShort_ || authenticationCode_.size() != computed.size()) return true;
  uint8_t difference = 0;
  // Every byte difference is ORed in, so the loop runs the full length wherever a mismatch lies.
  for (size_t i = 0; i < computed.size(); ++i) difference |= computed[i] ^ authenticationCode_[i];
  return difference != 0;
}

TZFExtraBlock TAESCryptoTransform::GetExtraField() {
  TZFAesBlock block;
  block.VendorVersion = version_;
  // The low byte is 'A' and the high byte is 'E'.
  block.VendorID = 'A' | 'E' << 8;
  // Keys of 16 bytes give strength 1, 24 bytes give 2, and any other length gives 3.
  block.KeyStrength = keyLength_ == 16 ? 1 : keyLength_ == 24 ? 2 : 3;
  block.Method = actualMethod_;
  TZFExtraBlock extra;
  extra.HeaderID = kAesExtraId;
  AppendRecord(extra.Data, block);
  return extra;
}

}  // namespace tolmera::engine
