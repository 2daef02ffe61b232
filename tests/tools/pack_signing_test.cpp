// Installers ready for signing: a valid PE checksum, and a length that is a
// multiple of 8, so that signing appends the certificate table right behind
// the container and DataEnd finds the trailer where the builder put it.
// Signing itself runs osslsigncode with a certificate made at test time
// (skipped when osslsigncode or openssl is missing).
#include <gtest/gtest.h>

#include "engine/format/pe_image.h"
#include "platform/file_stream.h"
#include "tests/engine/write/write_test_support.h"
#include "tests/support/shell.h"
#include "tests/tools/folder_pack_fixture.h"
#include "tools/pack/installer_builder.h"
#include "tools/pack/pe_checksum.h"

namespace tolmera::pack {
namespace {

namespace fs = std::filesystem;
using engine::write_test::EnginePath;
using engine::write_test::Quoted;
using testing::HaveTool;
using testing::RunShell;
using testing::TempDir;

constexpr uint16_t kReadShared = platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone;

void Put(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A small but complete x86-64 PE image: DOS and PE headers, a PE32+ optional
// header with its 16 data directories (the security one empty), one 512-byte
// section. Its CheckSum field lies at 0x98 + 64.
std::vector<uint8_t> SignablePeImage() {
  std::vector<uint8_t> image(0x400, 0);
  const size_t coff = 0x84, optional = 0x98, section = optional + 240;
  const struct {
    size_t at;
    uint64_t value;
    int size;
  } fields[] = {
      {0, 0x5A4D, 2},               {0x3C, 0x80, 4},              {0x80, 0x00004550, 4},  // "MZ", "PE\0\0"
      {coff + 0, 0x8664, 2},        {coff + 2, 1, 2},             {coff + 16, 240, 2},
      {coff + 18, 0x0022, 2},       {optional + 0, 0x20B, 2},     {optional + 4, 0x200, 4},
      {optional + 16, 0x1000, 4},   {optional + 20, 0x1000, 4},   {optional + 24, 0x140000000ull, 8},
      {optional + 32, 0x1000, 4},   {optional + 36, 0x200, 4},    {optional + 40, 6, 2},
      {optional + 48, 6, 2},        {optional + 56, 0x2000, 4},   {optional + 60, 0x200, 4},
      {optional + 68, 2, 2},        {optional + 72, 0x100000, 8}, {optional + 80, 0x1000, 8},
      {optional + 88, 0x100000, 8}, {optional + 96, 0x1000, 8},   {optional + 108, 16, 4},
      {section + 0, 0x747865742E, 8},  // ".text"
      {section + 8, 0x200, 4},      {section + 12, 0x1000, 4},    {section + 16, 0x200, 4},
      {section + 20, 0x200, 4},     {section + 36, 0x60000020, 4},
  };
  for (const auto& field : fields) Put(image, field.at, field.value, field.size);
  image[0x200] = 0xC3;  // ret
  return image;
}

class SigningTest : public FolderPackTest {
 protected:
  SigningTest() : FolderPackTest(SignablePeImage()) {}
  void SetUp() override {
    items_ = {{"readme.txt", testing::Bytes("read me\n")},
              {"Документы/"},
              {"Документы/Отчёт.txt", engine::write_test::Noise(300000)},
              {"empty/"}};
    engine::write_test::MakeTree(source_.native(), items_);
  }
  std::vector<engine::write_test::TreeItem> items_;
};

TEST_F(SigningTest, InstallerCarriesAValidPeChecksum) {
  BuildInstaller(options_);
  const auto bytes = out_.Read("Setup.exe");
  ASSERT_GT(bytes.size(), 0x400u);
  platform::FileStream installer(out_.Path("Setup.exe"), kReadShared);
  const auto image = engine::ReadPeImage(installer);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->checksumFieldOffset, 0x98 + 64);
  const uint32_t stored = bytes[0xD8] | bytes[0xD9] << 8 | bytes[0xDA] << 16 | uint32_t{bytes[0xDB]} << 24;
  EXPECT_EQ(stored, PeChecksum(installer, image->checksumFieldOffset));
  EXPECT_NE(stored, 0u);
  if (!HaveTool("osslsigncode")) return;
  // osslsigncode prints "Calculated PE checksum" only when the stored one differs.
  const auto report = RunShell("osslsigncode verify -in " + Quoted(out_.native() / "Setup.exe") + " 2>&1; true");
  ASSERT_TRUE(report);
  EXPECT_NE(report->find("PE checksum"), std::string::npos) << *report;
  EXPECT_EQ(report->find("Calculated PE checksum"), std::string::npos) << *report;
}

TEST_F(SigningTest, SignedOneFileAndSplitInstallersKeepTheirContainerBeforeTheSignature) {
  if (!HaveTool("osslsigncode") || !HaveTool("openssl")) GTEST_SKIP() << "osslsigncode or openssl missing";
  TempDir keys;
  ASSERT_TRUE(RunShell("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Tolmera-Test -keyout " +
                       Quoted(keys.native() / "key.pem") + " -out " + Quoted(keys.native() / "cert.pem") +
                       " >/dev/null 2>&1"));
  for (const int64_t split : {int64_t{0}, int64_t{100003}}) {
    SCOPED_TRACE(split == 0 ? "one file" : "split");
    options_.splitSize = split;
    BuildInstaller(options_);
    const fs::path unsigned_ = out_.native() / "Setup.exe", signed_ = out_.native() / "Signed.exe";
    fs::remove(signed_);
    ASSERT_TRUE(RunShell("osslsigncode sign -certs " + Quoted(keys.native() / "cert.pem") + " -key " +
                         Quoted(keys.native() / "key.pem") + " -in " + Quoted(unsigned_) + " -out " +
                         Quoted(signed_) + " >/dev/null 2>&1"));
    const auto verified = RunShell("osslsigncode verify -CAfile " + Quoted(keys.native() / "cert.pem") + " -in " +
                                   Quoted(signed_) + " 2>&1");
    ASSERT_TRUE(verified);
    EXPECT_NE(verified->find("Signature verification: ok"), std::string::npos) << *verified;

    // The certificate table starts right where the unsigned installer ended.
    const auto before = testing::ReadFileBytes(unsigned_);
    const auto after = testing::ReadFileBytes(signed_);
    EXPECT_EQ(before.size() % 8, 0u);
    platform::FileStream file(EnginePath(signed_), kReadShared);
    const auto image = engine::ReadPeImage(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->certificateOffset, before.size());
    EXPECT_EQ(engine::DataEnd(file, image), static_cast<int64_t>(before.size()));
    ASSERT_GT(after.size(), before.size());
    const std::string trailer(after.begin() + static_cast<ptrdiff_t>(before.size()) - 6,
                              after.begin() + static_cast<ptrdiff_t>(before.size()));
    EXPECT_EQ(trailer, split == 0 ? "\x05@END@" : "\x05@000@");
    if (split == 0) {
      TempDir installed;
      EXPECT_TRUE(engine::write_test::ExtractWithEngine(signed_, installed.native()).empty());
      engine::write_test::ExpectTree(installed.native(), items_, true);
    }
    // The extractor reads the signed installer (joining a split one's parts,
    // which keep the unsigned installer's name).
    fs::rename(signed_, unsigned_);
    const auto tested = RunShell(std::string(TOLMERA_UNZIP_PATH) + " -t " + Quoted(unsigned_) + " 2>&1");
    EXPECT_TRUE(tested) << "tolmera-unzip -t failed on the signed installer";
  }
}

}  // namespace
}  // namespace tolmera::pack
