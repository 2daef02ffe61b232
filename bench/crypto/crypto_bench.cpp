// Prints MB/s of decrypting entry data the way the decoder does it: 1 MiB
// chunks, HMAC-SHA1 over the ciphertext and AES-256 in counter mode, on the
// accelerated path, the portable path and (when built with it) libcrypto.
// Also the traditional cipher, the CRC-32 and one AES-256 key derivation.
//
//   tolmera_crypto_bench [MiB]      (default 256)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "engine/crypto/aes_crypto_transform.h"
#include "engine/crypto/cpu_features.h"
#include "engine/crypto/crc32.h"
#include "engine/crypto/pkzip_cipher.h"

#ifdef TOLMERA_BENCH_LIBCRYPTO
#include <openssl/core_names.h>
#include <openssl/evp.h>
#endif

using namespace tolmera::engine;

namespace {

// One 1 MiB chunk, the decoder's chunk size; every run works on this one buffer in place.
constexpr size_t kChunk = 1 << 20;

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* what, size_t mebibytes, double seconds) {
  // Converts MiB to decimal MB before dividing by time: 256 MiB in 2 s gives 256 × 1.048576 / 2 ≈
  // 134.2 MB/s.
  std::printf("%-44s %9.1f MB/s\n", what, mebibytes * 1.048576 / seconds);
}

// The decoder's loop: DecryptBuffer on each 1 MiB chunk of one entry.
double AesTransformSeconds(std::vector<uint8_t>& buffer, size_t mebibytes) {
  // A fresh transform per call, so the accelerated and portable runs each set up their own state
  // under the acceleration setting in force.
  TAESCryptoTransform aes(256);
  aes.SetTransformMode(tmDecrypt);
  aes.SetPassword("benchmark password");
  return Seconds([&] {
    // Each pass decrypts the previous pass's output again; only the time matters, not the bytes.
    for (size_t i = 0; i < mebibytes; ++i) aes.DecryptBuffer(buffer.data(), kChunk);
    // The authentication step after the last chunk is inside the timed run, so its cost is counted
    // as the decoder pays it.
    aes.AuthenticationFailed(nullptr, 0);
  });
}

#ifdef TOLMERA_BENCH_LIBCRYPTO
double LibcryptoSeconds(std::vector<uint8_t>& buffer, size_t mebibytes) {
  // A fixed key and IV, since only speed is measured here.
  uint8_t key[32] = {1, 2, 3};
  uint8_t iv[16] = {};
  EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(cipher, EVP_aes_256_ctr(), nullptr, key, iv);
  EVP_MAC* macAlgorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  EVP_MAC_CTX* mac = EVP_MAC_CTX_new(macAlgorithm);
  char digest[] = "SHA1";
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
  EVP_MAC_init(mac, key, 32, params);
  const double seconds = Seconds([&] {
    for (size_t i = 0; i < mebibytes; ++i) {
      // Works in 16 KiB slices, 64 per chunk. The MAC reads each slice before the in-place decrypt
      // overwrites it, so it covers the ciphertext.
      for (size_t done = 0; done < kChunk; done += 16384) {
        EVP_MAC_update(mac, buffer.data() + done, 16384);
        int produced = 0;
        EVP_DecryptUpdate(cipher, buffer.data() + done, &produced, buffer.data() + done, 16384);
      }
    }
    uint8_t out[20];
    size_t length = 0;
    // Finishing the MAC is timed as well, to match the engine's run.
    EVP_MAC_final(mac, out, &length, sizeof out);
  });
  EVP_MAC_CTX_free(mac);
  EVP_MAC_free(macAlgorithm);
  EVP_CIPHER_CTX_free(cipher);
  return seconds;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // 256 MiB unless a count is given; the same count drives every AES and CRC-32 run.
  const size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  std::vector<uint8_t> buffer(kChunk);
  std::mt19937 random(1);
  // A fixed seed, so every run and every build works on the same bytes.
  for (auto& b : buffer) b = static_cast<uint8_t>(random());

  std::printf("AES-NI: %s, SHA extensions: %s; %zu MiB per run in 1 MiB chunks\n", CpuHasAesNi() ? "yes" : "no",
              CpuHasShaNi() ? "yes" : "no", mebibytes);

  SetCryptoAcceleration(true);
  const double accelerated = AesTransformSeconds(buffer, mebibytes);
  Report("AES-256-CTR + HMAC-SHA1, accelerated", mebibytes, accelerated);
  // The portable run sees the same buffer and size as the accelerated one. Acceleration is
  // switched back on before libcrypto and the later tests.
  SetCryptoAcceleration(false);
  const double portable = AesTransformSeconds(buffer, mebibytes);
  Report("AES-256-CTR + HMAC-SHA1, portable", mebibytes, portable);
  SetCryptoAcceleration(true);
#ifdef TOLMERA_BENCH_LIBCRYPTO
  const double libcrypto = LibcryptoSeconds(buffer, mebibytes);
  Report("AES-256-CTR + HMAC-SHA1, libcrypto (EVP)", mebibytes, libcrypto);
  std::printf("accelerated / libcrypto: %.2f; accelerated / portable: %.2f\n", libcrypto / accelerated,
              portable / accelerated);
#endif

  TZFPkzipKeys keys;
  PkzipInitKeys("benchmark password", keys);
  // The traditional cipher gets a quarter of the data, at least 1 MiB: 256 gives 64, 3 gives 1.
  const size_t traditionalMiB = std::max<size_t>(1, mebibytes / 4);
  Report("traditional PKWARE decryption", traditionalMiB, Seconds([&] {
           for (size_t i = 0; i < traditionalMiB; ++i) PkzipDecryptBuffer(buffer.data(), kChunk, keys);
         }));
  // The CRC starts from all ones and carries across chunks, one running value over the whole run.
  uint32_t crc = 0xFFFFFFFF;
  Report("CRC-32", mebibytes, Seconds([&] {
           for (size_t i = 0; i < mebibytes; ++i) crc = Crc32Update(crc, buffer.data(), kChunk);
         }));

  // Each path derives the key 20 times and reports the mean in milliseconds per derivation.
  for (bool accelerate : {true, false}) {
    SetCryptoAcceleration(accelerate);
    TAESCryptoTransform aes(256);
    const int rounds = 20;
    const double seconds = Seconds([&] {
      for (int i = 0; i < rounds; ++i) aes.SetPassword("benchmark password");
    });
    std::printf("%-44s %9.2f ms\n", accelerate ? "AES-256 key derivation, accelerated" : "AES-256 key derivation, portable",
                1000 * seconds / rounds);
  }
  // Printing the CRC with the first buffer byte makes the CRC loop's result part of the output.
  std::printf("(checksum %08x)\n", crc ^ buffer[0]);
  return 0;
}
