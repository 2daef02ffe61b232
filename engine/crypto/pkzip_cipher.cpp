/*
 * Implements the traditional PKWARE cipher, in which every byte advances the key state with its
 * plaintext value. Decryption therefore updates with the byte it has just recovered, and
 * encryption updates with the byte before it is encrypted. The header functions rebuild the state
 * from the password and pass the 12-byte header through it. This leaves `keys` positioned for the
 * entry data that follows.
 */
#include "engine/crypto/pkzip_cipher.h"

#include <array>

#include "engine/crypto/crc32.h"
#include "engine/crypto/pseudo_random.h"
#include "engine/format/zip_constants.h"

namespace tolmera::engine {

void PkzipUpdateKeys(TZFPkzipKeys& keys, uint8_t plain) {
  keys.Key0 = Crc32Step(keys.Key0, plain);
  // Key1 absorbs the low byte of the Key0 just computed, so the three steps must run in this
  // order.
  keys.Key1 = (keys.Key1 + (keys.Key0 & 0xFF)) * 134775813u + 1;
  keys.Key2 = Crc32Step(keys.Key2, static_cast<uint8_t>(keys.Key1 >> 24));
}

void PkzipInitKeys(std::string_view password, TZFPkzipKeys& keys) {
  keys = TZFPkzipKeys{};
  for (char c : password) PkzipUpdateKeys(keys, static_cast<uint8_t>(c));
}

void PkzipDecryptBuffer(uint8_t* buffer, size_t count, TZFPkzipKeys& keys) {
  // The state lives in locals so the loop keeps it in registers.
  TZFPkzipKeys k = keys;
  for (size_t i = 0; i < count; ++i) {
    // The keystream byte comes from the state before the update, and the update uses the
    // plaintext, not the ciphertext.
    const uint8_t plain = buffer[i] ^ PkzipKeystreamByte(k);
    buffer[i] = plain;
    PkzipUpdateKeys(k, plain);
  }
  // Writing the state back lets the next call continue the same stream.
  keys = k;
}

void PkzipEncryptBuffer(uint8_t* buffer, size_t count, TZFPkzipKeys& keys) {
  TZFPkzipKeys k = keys;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t plain = buffer[i];
    buffer[i] = plain ^ PkzipKeystreamByte(k);
    PkzipUpdateKeys(k, plain);
  }
  keys = k;
}

uint8_t PkzipCheckByte(uint16_t localFlags, uint16_t localTime, uint32_t localCrc32) {
  // With a data descriptor, the CRC may not be known when the local header is written, so the
  // time's high byte serves as the check.
  if (localFlags & kFlagDataDescriptor) return static_cast<uint8_t>(localTime >> 8);
  return static_cast<uint8_t>(localCrc32 >> 24);
}

bool CheckPkzipHeader(platform::Stream& stream, std::string_view password, uint16_t localFlags,
                      uint16_t localTime, uint32_t localCrc32, TZFPkzipKeys& keys) {
  std::array<uint8_t, kPkzipHeaderSize> header;
  stream.ReadBuffer(header.data(), header.size());
  PkzipInitKeys(password, keys);
  PkzipDecryptBuffer(header.data(), header.size(), keys);
  // Since only one byte is compared, roughly one wrong password in 256 passes this test.
  return header[11] == PkzipCheckByte(localFlags, localTime, localCrc32);
}

void WritePkzipHeader(platform::Stream& stream, std::string_view password, uint32_t crc32, TZFPkzipKeys& keys) {
  std::array<uint8_t, kPkzipHeaderSize> header;
  TZFPseudoRandom random;
  // Only the low byte of each Next() value is kept.
  for (size_t i = 0; i < 10; ++i) header[i] = static_cast<uint8_t>(random.Next());
  header[10] = static_cast<uint8_t>(crc32 >> 16);
  // Byte 11 matches the CRC-32 branch of PkzipCheckByte.
  header[11] = static_cast<uint8_t>(crc32 >> 24);
  PkzipInitKeys(password, keys);
  PkzipEncryptBuffer(header.data(), header.size(), keys);
  stream.WriteBuffer(header.data(), header.size());
}

}  // namespace tolmera::engine
