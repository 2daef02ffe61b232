// Entries encrypted by real archivers, decoded through our classes. The
// recipe (Linux, the file's time set to 2024-05-17 10:20:30 UTC):
//
//   for i in 1 2 3; do
//     echo "Tolmera fixture line $i: the quick brown fox jumps over the lazy dog."
//   done > plain.txt
//   zip -P secret classic.zip plain.txt                     # Info-ZIP 3.0
//   7z a -psecret -mem=ZipCrypto zc7.zip plain.txt          # p7zip 16.02
//   7z a -psecret -mem=AES128 aes128.zip plain.txt
//   7z a -psecret -mem=AES256 aes256.zip plain.txt
//
// Each fixture below is the archive's first local header with its name, extra
// field and entry data (the archive cut after the entry data).
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/crypto/aes_crypto_transform.h"
#include "engine/crypto/crc32.h"
#include "engine/crypto/pkzip_cipher.h"
#include "engine/format/zip_constants.h"
#include "platform/byte_reader.h"
#include "tests/engine/crypto/crypto_test_support.h"

namespace tolmera::engine {
namespace {

constexpr uint32_t kPlainCrc32 = 0x20D7471F;

std::string PlainText() {
  std::string text;
  for (int i = 1; i <= 3; ++i) {
    text += "Tolmera fixture line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog.\n";
  }
  return text;
}

// classic.zip, flags 0x0009: data descriptor, so the check byte is the time's high byte.
constexpr const char kInfoZipTraditional[] =
    "504b03041400090008008f52b1581f47d7205a000000cf00000009001c00706c61696e2e74787455540900036e2f4766"
    "6e2f476675780b000104000000000400000000eb86e7eb92e38a989470ce2152dbf1057e59169d5b34fe24bb26dbf375"
    "6defb06555cfdffbc12313b7b6e9f6b39645c50f4b9b01349c3602980366b5aa0b6bc02f9ff179c39fb0ab2b57cda4e0"
    "bac172f65ef0090a7aad72a27b";

// zc7.zip, flags 0x0001: the check byte is the CRC's top byte.
constexpr const char kSevenZipTraditional[] =
    "504b03041400010008008f52b1581f47d7205d000000cf00000009000000706c61696e2e747874a57baae77c894ec7b6"
    "7c7d9cf46c7bbff642e645544a30ad1e181c6b76d425183da15d1630ba8fc4e615f945b15f2a31de9b762e29d7abef3a"
    "70b6dc7e308542c4688b3bff411ff967fc2db60f1a7b35b6a09142db3477c74700ad7545";

// aes128.zip, method 99, AES block: vendor version 2, strength 1, method 8.
constexpr const char kSevenZipAes128[] =
    "504b03043300010063008f52b1580000000065000000cf00000009000b00706c61696e2e747874019907000200414501"
    "080005fb11f50fc0cf5c8948693aeea8f771b91cfb2f757f69f32f177e1d687604a13b3695b883e3705dc202a3c3c095"
    "2af508566410eaf012c3199660875a4ac386590501e4935ab0bf55a49569c64a1035a54b8b9ded4f3faa17ed712518fc"
    "4243108f4f0e81";

// aes256.zip, method 99, AES block: vendor version 2, strength 3, method 8.
constexpr const char kSevenZipAes256[] =
    "504b03043300010063008f52b158000000006d000000cf00000009000b00706c61696e2e747874019907000200414503"
    "08009617a4813439c6fd74dc186fbd04a6f8f132447cd67d3bf0d5518469f915759f1d32a621e853b94f7f3ed7e0e5f4"
    "d0594d40fb7896f4f7f7578deba7d5ad8f543538bd529b04430ce6b52ae852cf9cf2aa0b6e504528de16f8a127f9f3b8"
    "ccbfc007d4d86be5d3c5295e2895b4";

// The fields of a local header that decoding needs.
struct LocalEntry {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t time = 0;
  uint32_t crc32 = 0;
  uint8_t aesStrength = 0;  // 0: traditional
  uint16_t aesMethod = 0;
  std::vector<uint8_t> data;  // the entry data area (compressed size bytes)
};

LocalEntry ParseLocalEntry(const std::vector<uint8_t>& bytes) {
  LocalEntry entry;
  platform::ByteReader reader(bytes);
  EXPECT_EQ(reader.u32(), 0x04034B50u);
  reader.skip(2);
  entry.flags = reader.u16();
  entry.method = reader.u16();
  entry.time = reader.u16();
  reader.skip(2);
  entry.crc32 = reader.u32();
  const uint32_t compressedSize = reader.u32();
  reader.skip(4);
  const uint16_t nameLength = reader.u16();
  const uint16_t extraLength = reader.u16();
  reader.skip(nameLength);
  platform::ByteReader extra = reader.sub(extraLength);
  while (extra.ok() && extra.remaining() >= 4) {
    const uint16_t id = extra.u16();
    platform::ByteReader block = extra.sub(extra.u16());
    if (id == kAesExtraId) {
      block.skip(4);  // vendor version, vendor ID
      entry.aesStrength = block.u8();
      entry.aesMethod = block.u16();
    }
  }
  const auto data = reader.bytes(compressedSize);
  EXPECT_TRUE(reader.ok());
  entry.data.assign(data.begin(), data.end());
  return entry;
}

std::string InflateRaw(const std::vector<uint8_t>& deflated) {
  z_stream zs{};
  EXPECT_EQ(inflateInit2(&zs, -MAX_WBITS), Z_OK);
  std::string out(64 * 1024, '\0');
  zs.next_in = const_cast<Bytef*>(deflated.data());
  zs.avail_in = static_cast<uInt>(deflated.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return out;
}

// Decrypts the entry's data with `password`; false when the password check fails.
bool Decrypt(const LocalEntry& entry, const std::string& password, std::vector<uint8_t>& compressed,
             bool& authenticationFailed) {
  platform::MemoryStream stream(entry.data);
  authenticationFailed = false;
  if (entry.aesStrength == 0) {
    TZFPkzipKeys keys;
    if (!CheckPkzipHeader(stream, password, entry.flags, entry.time, entry.crc32, keys)) return false;
    compressed.assign(entry.data.begin() + kPkzipHeaderSize, entry.data.end());
    PkzipDecryptBuffer(compressed.data(), compressed.size(), keys);
    return true;
  }
  TAESCryptoTransform aes(64u * (entry.aesStrength + 1));
  aes.SetTransformMode(tmDecrypt);
  aes.SetPassword(password);
  aes.ReadHeader(stream);
  if (!aes.CheckPassword(password)) return false;
  compressed.resize(entry.data.size() - static_cast<size_t>(aes.GetHeaderSize() + aes.GetAuthenticationCodeSize()));
  stream.ReadBuffer(compressed.data(), compressed.size());
  aes.DecryptBuffer(compressed.data(), compressed.size());
  aes.ReadAuthenticationCode(stream);
  authenticationFailed = aes.AuthenticationFailed(nullptr, 0);
  return true;
}

struct ToolFixture {
  const char* name;
  const char* hex;
  uint16_t expectedMethod;
};

const ToolFixture kToolFixtures[] = {
    {"Info-ZIP traditional", kInfoZipTraditional, 8},
    {"7-Zip traditional", kSevenZipTraditional, 8},
    {"7-Zip AES-128", kSevenZipAes128, 99},
    {"7-Zip AES-256", kSevenZipAes256, 99},
};

class ToolFixtures : public test::BothPaths {};

TEST_P(ToolFixtures, DecryptToDeflateDataWithMatchingCrc) {
  for (const auto& fixture : kToolFixtures) {
    const LocalEntry entry = ParseLocalEntry(test::FromHex(fixture.hex));
    ASSERT_EQ(entry.method, fixture.expectedMethod) << fixture.name;
    std::vector<uint8_t> compressed;
    bool authenticationFailed = true;
    ASSERT_TRUE(Decrypt(entry, "secret", compressed, authenticationFailed)) << fixture.name;
    EXPECT_FALSE(authenticationFailed) << fixture.name;
    const std::string plain = InflateRaw(compressed);
    EXPECT_EQ(plain, PlainText()) << fixture.name;
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), kPlainCrc32) << fixture.name;
  }
}

TOLMERA_BOTH_PATHS(ToolFixtures);

// Info-ZIP sets the descriptor flag on encrypted entries while its local CRC
// field holds the real CRC, whose top byte differs from the time's high byte:
// only the time check accepts the right password.
TEST(ToolFixtures, InfoZipEntryIsCheckedAgainstTheTime) {
  const LocalEntry entry = ParseLocalEntry(test::FromHex(kInfoZipTraditional));
  ASSERT_TRUE(entry.flags & kFlagDataDescriptor);
  ASSERT_NE(entry.crc32 >> 24, static_cast<uint32_t>(entry.time >> 8));
  platform::MemoryStream stream(entry.data);
  TZFPkzipKeys keys;
  EXPECT_FALSE(CheckPkzipHeader(stream, "secret", 0x0001, entry.time, entry.crc32, keys));
}

TEST(ToolFixtures, WrongPasswordIsRefused) {
  for (const auto& fixture : kToolFixtures) {
    const LocalEntry entry = ParseLocalEntry(test::FromHex(fixture.hex));
    std::vector<uint8_t> compressed;
    bool authenticationFailed = false;
    EXPECT_FALSE(Decrypt(entry, "Secret", compressed, authenticationFailed)) << fixture.name;
  }
}

}  // namespace
}  // namespace tolmera::engine
