// Archives our writer makes from a folder, read back by our reader and by
// the peers (Info-ZIP unzip, 7-Zip, Python's zipfile) when they are
// installed: the same bytes, names and times come out. The Windows build
// runs none of the peers.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "engine/write/folder_packer.h"
#include "tests/engine/write/write_test_support.h"
#include "tests/support/peer_listing.h"
#include "tests/support/shell.h"

namespace tolmera::engine::write_test {
namespace {

using testing::HaveTool;
using testing::PeerListedEntry;
using testing::RunShell;
using testing::TempDir;

// Python's view of the central directory, in the archive's order.
std::vector<PeerListedEntry> PythonListing(const fs::path& archive) {
  auto listing = testing::PeerListing(archive);
  EXPECT_TRUE(listing.has_value());
  return listing.value_or(std::vector<PeerListedEntry>{});
}

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    items_ = MixedTree();
    MakeTree(source_.native(), items_);
  }
  fs::path Archive(const std::string& name = "out.zip") const { return work_.native() / name; }

  TempDir source_;
  TempDir work_;
  std::vector<TreeItem> items_;
};

TEST_F(RoundTrip, OurReaderGetsEveryFileFolderTimeAndAttributeBack) {
  PackFolder(source_.native(), Archive());
  TempDir out;
  EXPECT_TRUE(ExtractWithEngine(Archive(), out.native()).empty());
  ExpectTree(out.native(), items_, true);
  EXPECT_TRUE(fs::is_directory(out.native() / "empty folder"));
  uint32_t attributes = 0;
  ASSERT_TRUE(platform::GetFileAttributesOf(EnginePath(out.native() / "readonly.txt"), attributes));
  EXPECT_NE(attributes & platform::FileAttribute::ReadOnly, 0u);
  fs::permissions(out.native() / "readonly.txt", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(RoundTrip, PythonSeesNamesFlagsMethodsAttributesAndTimes) {
  if (!HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  PackFolder(source_.native(), Archive());
  const auto entries = PythonListing(Archive());
  ASSERT_FALSE(entries.empty());
  std::map<std::string, PeerListedEntry> byName;
  for (const auto& entry : entries) byName[entry.name] = entry;
  // Every item, sorted by name, with nothing else.
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.size(), items_.size() + kDeepLevels - 1);  // the deep path's further folders
  for (const TreeItem& item : items_) {
    ASSERT_TRUE(byName.count(item.name)) << item.name;
    const auto& f = byName[item.name];
    EXPECT_EQ(f.flags, IsAscii(item.name) ? 0 : 2048) << item.name;  // flag bit 11 for non-ASCII names only
    EXPECT_EQ(std::tie(f.year, f.month, f.day, f.hour, f.minute, f.second), std::make_tuple(2024, 5, 6, 7, 8, 10))
        << item.name;
  }
  EXPECT_EQ(byName["big.txt"].method, 8);          // deflated in several pieces
  EXPECT_EQ(byName["noise.bin"].method, 0);        // several pieces that did not shrink: stored
  EXPECT_EQ(byName["small-noise.bin"].method, 0);  // did not shrink: stored
  EXPECT_EQ(byName["empty.txt"].method, 0);
  EXPECT_EQ(byName["empty folder/"].externalAttributes, 16u);
  EXPECT_EQ(byName["readonly.txt"].externalAttributes & 1, 1u);
#ifndef _WIN32
  EXPECT_EQ(byName[".hidden"].externalAttributes & 2, 2u);
#endif

  TempDir out;
  ASSERT_TRUE(RunShell("python3 -c \"import zipfile,sys; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])\" " +
                       Quoted(Archive()) + " " + Quoted(out.native())));
  ExpectTree(out.native(), items_, false);
}

TEST_F(RoundTrip, SevenZipExtractsEverythingWithTimes) {
  if (!HaveTool("7z")) GTEST_SKIP() << "7z missing";
  PackFolder(source_.native(), Archive());
  TempDir out;
  ASSERT_TRUE(RunShell("7z x -y -bd -bso0 -o" + Quoted(out.native()) + " " + Quoted(Archive())));
  ExpectTree(out.native(), items_, true);
}

// Info-ZIP's unzip 6.0 takes the names of entries made on an MS-DOS host for
// OEM text even when flag bit 11 marks them as UTF-8; the Unicode path block
// gives it the right ones.
TEST_F(RoundTrip, InfoZipExtractsEverythingWithTimes) {
  if (!HaveTool("unzip")) GTEST_SKIP() << "unzip missing";
  PackFolder(source_.native(), Archive());
  TempDir out;
  ASSERT_TRUE(RunShell("LC_ALL=C.UTF-8 unzip -q -o " + Quoted(Archive()) + " -d " + Quoted(out.native())));
  ExpectTree(out.native(), items_, true);
  ASSERT_TRUE(RunShell("unzip -tq " + Quoted(Archive())));
}

// ZIP64 only where a value needs it: none in an archive of small files.
TEST_F(RoundTrip, SmallArchiveHasNoZip64Records) {
  PackFolder(source_.native(), Archive());
  const auto bytes = testing::ReadFileBytes(Archive());
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find("PK\x06\x06"), std::string::npos) << "ZIP64 end record";
  EXPECT_EQ(text.find("PK\x06\x07"), std::string::npos) << "ZIP64 locator";
  // Every central header's extra area holds no 0x0001 block.
  for (size_t at = text.find("PK\x01\x02"); at != std::string::npos; at = text.find("PK\x01\x02", at + 4)) {
    const size_t nameLength = bytes[at + 28] | bytes[at + 29] << 8;
    const size_t extraLength = bytes[at + 30] | bytes[at + 31] << 8;
    for (size_t block = at + 46 + nameLength; block + 4 <= at + 46 + nameLength + extraLength;
         block += 4 + (bytes[block + 2] | bytes[block + 3] << 8)) {
      EXPECT_NE(bytes[block] | bytes[block + 1] << 8, 0x0001) << "ZIP64 block at " << at;
    }
  }
}

TEST_F(RoundTrip, SameFolderGivesTheSameBytesWhateverTheThreads) {
  TZFPackSettings one;
  one.threads = 1;
  TZFPackSettings four;
  four.threads = 4;
  PackFolder(source_.native(), Archive("a.zip"), one);
  PackFolder(source_.native(), Archive("b.zip"), four);
  EXPECT_TRUE(testing::ReadFileBytes(Archive("a.zip")) == testing::ReadFileBytes(Archive("b.zip")));

  // Seeded salts go to the same entries whichever thread derives their keys.
  TZFPackSettings aes;
  aes.write = {TZFEncryption::kAes256, "secret", 42, {}};
  aes.threads = 1;
  PackFolder(source_.native(), Archive("c.zip"), aes);
  aes.threads = 4;
  PackFolder(source_.native(), Archive("d.zip"), aes);
  EXPECT_TRUE(testing::ReadFileBytes(Archive("c.zip")) == testing::ReadFileBytes(Archive("d.zip")));
}

TEST_F(RoundTrip, StoredLevelAndFixedTime) {
  TZFPackSettings settings;
  settings.level = 0;
  settings.write.fixedTime = platform::LocalDateTime{2001, 2, 3, 4, 5, 6};
  PackFolder(source_.native(), Archive(), settings);
  const auto bytes = testing::ReadFileBytes(Archive());
  uint64_t dataBytes = 0;
  for (const TreeItem& item : items_) dataBytes += item.data.size();
  EXPECT_GT(bytes.size(), dataBytes);  // nothing compressed
  TempDir out;
  EXPECT_TRUE(ExtractWithEngine(Archive(), out.native()).empty());
  ExpectTree(out.native(), items_, false);
  if (HaveTool("python3")) {
    for (const auto& e : PythonListing(Archive())) {
      EXPECT_EQ(std::tie(e.year, e.month, e.day, e.hour, e.minute, e.second), std::make_tuple(2001, 2, 3, 4, 5, 6)) << e.name;
    }
  }
}

struct CipherCase {
  const char* name;
  TZFEncryption encryption;
};

class EncryptedRoundTrip : public RoundTrip, public ::testing::WithParamInterface<CipherCase> {};

TEST_P(EncryptedRoundTrip, OurReaderAndSevenZipDecryptIt) {
  TZFPackSettings settings;
  settings.write.encryption = GetParam().encryption;
  settings.write.password = "pässword";
  PackFolder(source_.native(), Archive(), settings);

  TempDir ours;
  EXPECT_TRUE(ExtractWithEngine(Archive(), ours.native(), "pässword").empty());
  ExpectTree(ours.native(), items_, true);
  TempDir wrong;
  ExtractWithEngine(Archive(), wrong.native(), "other");
  EXPECT_FALSE(fs::exists(wrong.native() / "big.txt"));

  if (!HaveTool("7z")) return;
  TempDir peer;
  ASSERT_TRUE(RunShell("7z x -y -bd -bso0 -p'pässword' -o" + Quoted(peer.native()) + " " + Quoted(Archive())));
  ExpectTree(peer.native(), items_, true);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, EncryptedRoundTrip,
                         ::testing::Values(CipherCase{"Aes256", TZFEncryption::kAes256},
                                           CipherCase{"Traditional", TZFEncryption::kTraditional}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoundTrip, AesWritesAe2BelowTwentyBytesAndAe1Above) {
  if (!HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  TZFPackSettings settings;
  settings.write = {TZFEncryption::kAes256, "secret", 7, {}};
  PackFolder(source_.native(), Archive(), settings);
  for (const auto& e : PythonListing(Archive())) {
    if (e.folder) continue;
    // 0x9901 block: version (1 or 2), "AE", strength 3, actual method.
    const bool small = e.name == "empty.txt";
    EXPECT_NE(e.extraHex.find(small ? "019907000200414503" : "019907000100414503"), std::string::npos) << e.name;
    EXPECT_EQ(e.method, 99) << e.name;
  }
}

}  // namespace
}  // namespace tolmera::engine::write_test
