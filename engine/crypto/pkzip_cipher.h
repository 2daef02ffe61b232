// The traditional PKWARE stream cipher: three 32-bit keys advanced by every
// plaintext byte. An encrypted entry's data opens with a 12-byte encryption
// header whose last byte checks the password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/stream.h"

namespace tolmera::engine {

// The cipher state of one entry. All arithmetic is modulo 2^32.
struct TZFPkzipKeys {
  uint32_t Key0 = 0x12345678;
  uint32_t Key1 = 0x23456789;
  uint32_t Key2 = 0x34567890;
};

inline constexpr size_t kPkzipHeaderSize = 12;

// Start values, then one update per password byte (raw bytes, first first).
// An empty password leaves the start values.
void PkzipInitKeys(std::string_view password, TZFPkzipKeys& keys);
// Advances the state by one plaintext byte.
void PkzipUpdateKeys(TZFPkzipKeys& keys, uint8_t plain);
// The next keystream byte; the state is not changed.
inline uint8_t PkzipKeystreamByte(const TZFPkzipKeys& keys) {
  const uint32_t t = (keys.Key2 | 2) & 0xFFFF;
  return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

// The check byte the header's last byte must decrypt to: the high byte of the
// local last-modification time when the local flags have bit 3 set, otherwise
// the top byte of the local CRC-32 field.
uint8_t PkzipCheckByte(uint16_t localFlags, uint16_t localTime, uint32_t localCrc32);

// Reads the 12-byte header at the stream's position, initialises `keys` from
// the password and decrypts the header with them. True when byte 11 equals
// PkzipCheckByte(flags, time, crc); bytes 0 to 10 are not compared. Afterwards
// `keys` decrypts the data that follows and the stream stands after the
// header. Throws EReadError when fewer than 12 bytes remain.
bool CheckPkzipHeader(platform::Stream& stream, std::string_view password, uint16_t localFlags,
                      uint16_t localTime, uint32_t localCrc32, TZFPkzipKeys& keys);

// Decrypts / encrypts `count` bytes in place, continuing the running state;
// chunk boundaries do not matter.
void PkzipDecryptBuffer(uint8_t* buffer, size_t count, TZFPkzipKeys& keys);
void PkzipEncryptBuffer(uint8_t* buffer, size_t count, TZFPkzipKeys& keys);

// Writing side: builds the header (bytes 0-9 pseudo-random from a generator
// seeded from the clock, byte 10 = bits 16-23 and byte 11 = bits 24-31 of the
// entry's final CRC-32), initialises `keys` from the password, encrypts the
// header and writes it. `keys` is then ready for the data. Throws EWriteError.
void WritePkzipHeader(platform::Stream& stream, std::string_view password, uint32_t crc32, TZFPkzipKeys& keys);

}  // namespace tolmera::engine
