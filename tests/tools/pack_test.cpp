// The builder: the installer it writes, its parts, and what it refuses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "container/assembly.h"
#include "container/container_checksum.h"
#include "container/header_search.h"
#include "container/trailer.h"
#include "platform/file_faults.h"
#include "platform/file_stream.h"
#include "tests/container/container_test_data.h"
#include "tests/support/file_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_zip.h"
#include "tests/support/zip_writer.h"
#include "tools/pack/installer_builder.h"

namespace tolmera::pack {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::OneFileZip;
using testing::TempDir;

// Each test gets a fresh temporary folder with a 2048-byte minimal PE stub and a one-file ZIP, and
// options pointing at them and at Setup.exe in the same folder.
class BuildInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("stub.exe", testing::MinimalPeImage(2048));
    dir_.Write("app.zip", OneFileZip());
    options_.stubPath = dir_.Path("stub.exe");
    options_.zipPath = dir_.Path("app.zip");
    options_.outputPath = dir_.Path("Setup.exe");
  }
  TempDir dir_;
  PackOptions options_;
};

// Rebuilds the expected installer byte for byte: stub, container lead, zero padding, the ZIP
// unchanged, then the six-byte end trailer.
TEST_F(BuildInstallerTest, OneFileInstallerIsStubThenContainerAroundTheZip) {
  BuildInstaller(options_);
  const auto installer = dir_.Read("Setup.exe");
  const auto lead = container::ContainerLead("app.zip", container::RussianLanguageBlock(),
                                             container::OneFileRecord{"hello.txt", 5});
  // Zeros after the lead make the length a multiple of 8, ready for signing.
  const size_t unpadded = 2048 + lead.size() + OneFileZip().size() + 6;
  // Padding is (8 - unpadded % 8) % 8 zeros, 0 to 7: if unpadded were 2101, 2101 % 8 is 5 and 3
  // zeros make 2104; the outer % 8 turns an already aligned length's 8 into 0.
  const auto expected = Concat({testing::MinimalPeImage(2048), lead, std::vector<uint8_t>((8 - unpadded % 8) % 8, 0),
                                OneFileZip(), Bytes("\x05@END@")});
  EXPECT_EQ(installer.size() % 8, 0u);
  // The same bytes, but for the container checksum the builder records last.
  auto withoutChecksum = installer;
  // The checksum record sits at a fixed offset from the container start right after the 2048-byte
  // stub; zeroing its 20 bytes lets everything else be compared exactly.
  const size_t record = 2048 + container::kChecksumRecordOffset;
  std::fill_n(withoutChecksum.begin() + record, 20, 0);
  EXPECT_EQ(withoutChecksum, expected);
  platform::MemoryStream sealed(installer);
  // Checked from the stub's end to the file's end with an empty password, the sealed installer
  // must be reported intact.
  EXPECT_EQ(container::VerifyContainerChecksum(sealed, u"", 2048, static_cast<int64_t>(installer.size())),
            container::ChecksumVerdict::Intact);
  // A successful build leaves no temporary file beside the installer.
  EXPECT_FALSE(dir_.Exists("Setup.exe.tmp"));

  platform::MemoryStream stream(installer);
  // Searching from ContainerSearchStart must find the header right after the stub, at 2048.
  const auto found = container::FindContainerHeader(stream, container::ContainerSearchStart(stream));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->position, 2048);
}

// Builds the same input whole and then split at 100003 bytes; joining the split parts must give
// back the whole installer byte for byte.
TEST_F(BuildInstallerTest, SplitPartsJoinBackIntoTheOneFileInstaller) {
  options_.name = u"Программа.zip";
  BuildInstaller(options_);
  const auto whole = dir_.Read("Setup.exe");
  TempDir splitDir;
  options_.outputPath = splitDir.Path("Setup.exe");
  options_.splitSize = 100003;
  BuildInstaller(options_);

  // The installer's cut leaves it a multiple of 8 long (for signing).
  const auto installer = splitDir.Read("Setup.exe");
  // 2048 stub bytes plus 100000, which is the split size 100003 brought down to a multiple of 8;
  // 2048 already is one, so the total stays aligned.
  EXPECT_EQ(installer.size(), 2048u + 100000u);
  for (const char* part : {"Setup.000", "Setup.001", "Setup.002"}) {
    ASSERT_TRUE(splitDir.Exists(part)) << part;
    // No part exceeds the split size; exactly three parts are expected, so a fourth must not
    // exist.
    EXPECT_LE(splitDir.Read(part).size(), 100003u) << part;
  }
  EXPECT_FALSE(splitDir.Exists("Setup.003"));

  TempDir temp;
  // AssembleParts starts from the installer path and writes the joined result as arh.tmp in the
  // given folder.
  const auto joined = container::AssembleParts(options_.outputPath, 0, temp.Path());
  ASSERT_EQ(joined.result, container::AssemblyResult::Joined);
  EXPECT_EQ(temp.Read("arh.tmp"), whole);
}

// Prepares one bad input of each kind, plus a real installer built from the good options to serve
// as a stub that already carries a container. Setup.exe is then removed so every case can check
// that a refusal leaves none.
TEST_F(BuildInstallerTest, RefusesBadInputsAndLeavesNoOutput) {
  dir_.Write("text.txt", Bytes("not a zip at all, just some text that is long enough"));
  dir_.Write("notpe.exe", std::vector<uint8_t>(4096, 'x'));
  dir_.Write("lang-short.txt", Bytes("one\ntwo\n"));
  // An empty spec gives a ZIP that is just an end record with no entries.
  dir_.Write("empty.zip", test::BuildZip({}).bytes);
  // The second entry claims method 12; the error must name that entry and its method.
  dir_.Write("bzip2.zip", test::BuildZip({.entries = {{.name = "ok.txt", .data = Bytes("ok")},
                                                      {.name = "b.bin", .data = Bytes("BZh9"), .method = 12}}})
                              .bytes);
  BuildInstaller(options_);
  dir_.Write("installer.exe", dir_.Read("Setup.exe"));
  std::filesystem::remove(dir_.native() / "Setup.exe");

  struct Case {
    const char* name;
    std::function<void(PackOptions&)> change;
    std::u16string messagePart;
  };
  const Case cases[] = {
      {"missing stub", [&](PackOptions& o) { o.stubPath = dir_.Path("nope.exe"); }, u"stub not found"},
      {"stub without PE headers", [&](PackOptions& o) { o.stubPath = dir_.Path("notpe.exe"); }, u"no PE headers"},
      {"stub that is an installer", [&](PackOptions& o) { o.stubPath = dir_.Path("installer.exe"); }, u"already carries"},
      {"missing zip", [&](PackOptions& o) { o.zipPath = dir_.Path("nope.zip"); }, u"ZIP archive not found"},
      {"input that is not a zip", [&](PackOptions& o) { o.zipPath = dir_.Path("text.txt"); }, u"not a ZIP archive"},
      {"a zip without entries", [&](PackOptions& o) { o.zipPath = dir_.Path("empty.zip"); }, u"nothing to install"},
      {"a file the installer cannot unpack", [&](PackOptions& o) { o.zipPath = dir_.Path("bzip2.zip"); },
       u"such as \"b.bin\" (method 12)"},
      {"name over 255 bytes", [&](PackOptions& o) { o.name = std::u16string(256, u'n'); }, u"longer than 255"},
      {"name outside Windows-1251", [&](PackOptions& o) { o.name = u"日本.zip"; }, u"Windows-1251"},
      {"language file of 2 lines", [&](PackOptions& o) { o.languagePath = dir_.Path("lang-short.txt"); }, u"81 lines"},
      {"split below the header size", [&](PackOptions& o) { o.splitSize = 1000; }, u"at least 22414"},
  };
  for (const Case& c : cases) {
    // Each case changes its own copy, so no change leaks into the next case.
    PackOptions options = options_;
    c.change(options);
    try {
      BuildInstaller(options);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const PackError& error) {
      // Only a PackError is caught; any other exception escapes and fails the test.
      EXPECT_NE(error.Message().find(c.messagePart), std::u16string::npos) << c.name << ": " << error.what();
    }
    // A refused build leaves neither the output nor its temporary file.
    EXPECT_FALSE(dir_.Exists("Setup.exe")) << c.name;
    EXPECT_FALSE(dir_.Exists("Setup.exe.tmp")) << c.name;
  }
}

// Counts the platform's file calls of one kind and fails the failAt-th.
struct SealingFault {
  platform::FileCall call;
  int failAt = 0;  // 0: count only
  // Matching calls seen during one build.
  int seen = 0;
};
// Shared by CountOrFail and BuildWithFault; the hook consults it on every platform file call.
SealingFault sealingFault;

// Calls of other kinds always pass; matching calls are counted and only the one whose count equals
// failAt fails. With failAt 0 none fails, since seen is at least 1 after the increment.
platform::FileFault CountOrFail(platform::FileCall call) {
  if (call != sealingFault.call) return platform::FileFault::kNone;
  return ++sealingFault.seen == sealingFault.failAt ? platform::FileFault::kFail : platform::FileFault::kNone;
}

// The calls of `call`'s kind a build with `options` makes, the n-th from the
// last failed when `fromLast` is given.
int BuildWithFault(const PackOptions& options, platform::FileCall call, std::optional<int> fromLast, int total) {
  // Failing the fromLast-th call from the end means failing call number total - fromLast: with
  // total 10 and fromLast 0 the tenth, the very last, fails.
  sealingFault = {call, fromLast ? total - *fromLast : 0, 0};
  platform::SetFileFaultHook(CountOrFail);
  try {
    BuildInstaller(options);
  } catch (...) {
    // The hook is cleared on both paths, so a throwing build leaves no faults active for later
    // tests.
    platform::SetFileFaultHook(nullptr);
    throw;
  }
  platform::SetFileFaultHook(nullptr);
  // The count becomes the total for the next, failing run.
  return sealingFault.seen;
}

// Builds a split installer, then makes a newer build fail at each step of the final sealing and
// checks that the folder is unchanged every time; a build without faults must then replace the
// files.
TEST_F(BuildInstallerTest, FailedSealingKeepsTheOlderInstallerAndItsParts) {
  options_.splitSize = 100003;
  BuildInstaller(options_);
  const testing::FileTree older = testing::TreeOf(dir_.native());
  ASSERT_TRUE(older.count("Setup.002"));

  PackOptions newer = options_;
  newer.name = u"newer.zip";
  TempDir countDir;
  PackOptions counted = newer;
  counted.outputPath = countDir.Path("Setup.exe");

  // The sealing comes after every piece is written: the container checksum
  // opens the installer and its three parts and writes its record (three
  // writes), then the PE checksum opens the installer and writes its field.
  struct Case {
    const char* name;
    platform::FileCall call;
    int fromLast;
  };
  const Case cases[] = {
      {"opening for the PE checksum", platform::FileCall::kOpen, 0},
      {"writing the PE checksum", platform::FileCall::kWrite, 0},
      {"opening a part for the container checksum", platform::FileCall::kOpen, 2},
      {"opening the installer for the container checksum", platform::FileCall::kOpen, 4},
      {"writing the container checksum's tag", platform::FileCall::kWrite, 3},
  };
  for (const Case& c : cases) {
    // A counting run into a separate folder gives how many calls of this kind a full build makes,
    // without touching the older files in dir_.
    const int total = BuildWithFault(counted, c.call, std::nullopt, 0);
    // The same build aimed at the real folder, with one call from the end failing, must throw and
    // leave the tree equal to the older one file for file.
    EXPECT_THROW(BuildWithFault(newer, c.call, c.fromLast, total), Exception) << c.name;
    EXPECT_EQ(testing::TreeOf(dir_.native()), older) << c.name;
  }

  // Unhindered, the same build replaces them.
  BuildInstaller(newer);
  EXPECT_NE(dir_.Read("Setup.exe"), older.at("Setup.exe"));
  // The same number of files: the parts are replaced, not added.
  EXPECT_EQ(testing::TreeOf(dir_.native()).size(), older.size());
}

TEST_F(BuildInstallerTest, LanguageFileFillsTheSlots) {
  std::string lines;
  for (int i = 0; i < 81; ++i) lines += (i == 50 ? "Добро пожаловать" : "slot " + std::to_string(i)) + "\n";
  dir_.Write("lang.txt", Bytes(lines));
  options_.languagePath = dir_.Path("lang.txt");
  BuildInstaller(options_);
  platform::MemoryStream stream(dir_.Read("Setup.exe"));
  const auto found = container::FindContainerHeader(stream, 0);
  ASSERT_TRUE(found);
  const auto block = found->header.FirstLanguage();
  // Slots are numbered from 0 in line order.
  EXPECT_EQ(block.Slot(0), "slot 0");
  EXPECT_EQ(block.Slot(80), "slot 80");
  EXPECT_EQ(block.Slot(50), platform::Utf16ToCodePage(u"Добро пожаловать", 1251));
}

// The part number is written as three decimal digits in place of the extension.
TEST(PartPath, ReplacesTheLastThreeCharacters) {
  EXPECT_EQ(PartPath(u"C:\\out\\Setup.exe", 0), u"C:\\out\\Setup.000");
  EXPECT_EQ(PartPath(u"C:\\out\\Setup.exe", 12), u"C:\\out\\Setup.012");
}

}  // namespace
}  // namespace tolmera::pack
