// The builder with a folder: the installer's archive holds the folder, what
// cannot be packed is refused with nothing left behind, a foreign ZIP with
// unflagged non-ASCII names (not of a Unix host) is warned about, and the command line.
#include <gtest/gtest.h>

#include "container/header_search.h"
#include "platform/text.h"
#include "tests/container/container_test_data.h"
#include "tests/engine/write/write_test_support.h"
#include "tests/support/zip_writer.h"
#include "tests/tools/folder_pack_fixture.h"
#include "tools/pack/installer_builder.h"
#include "tools/pack/pack_options.h"

namespace tolmera::pack {
namespace {

namespace fs = std::filesystem;
using engine::write_test::EnginePath;
using engine::write_test::MakeTree;
using testing::TempDir;

// Files in `folder`, sorted.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  // Only the direct children, not their contents; sorting makes the comparison independent of
  // directory order.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PackFolderTest : public FolderPackTest {
 protected:
  // The stub is a minimal PE image of 2048 bytes.
  PackFolderTest() : FolderPackTest(testing::MinimalPeImage(2048)) {}
};

// After building, the output folder may hold only the installer and the stub; the installer is
// then extracted with the engine, an empty result counting as success, and the extracted tree must
// match the items.
TEST_F(PackFolderTest, InstallerHoldsTheWholeFolder) {
  const auto items = engine::write_test::MixedTree();
  MakeTree(source_.native(), items);
  BuildInstaller(options_);
  EXPECT_EQ(Listing(out_.native()), (std::vector<std::string>{"Setup.exe", "stub.exe"}));
  TempDir installed;
  EXPECT_TRUE(engine::write_test::ExtractWithEngine(out_.native() / "Setup.exe", installed.native()).empty());
  engine::write_test::ExpectTree(installed.native(), items, true);
}

// For a one-file folder the container header names the archive after the folder plus ".zip", and
// the record at kBuilderStretchOffset holds the file's name in Windows-1251 as a length byte
// followed by that many bytes.
TEST_F(PackFolderTest, OneFileFolderRecordsItsFileAndNamesTheArchiveAfterTheFolder) {
  MakeTree(source_.native(), {{"Отчёт.txt", testing::Bytes("hello")}});
  BuildInstaller(options_);
  const auto installer = out_.Read("Setup.exe");
  platform::MemoryStream stream(installer);
  const auto found = container::FindContainerHeader(stream, 0);
  ASSERT_TRUE(found);
  const std::string folderName = source_.native().filename().string();
  EXPECT_EQ(found->header.ArchiveName(), folderName + ".zip");
  // A byte index into the installer: the header's position plus the fixed offset of that record.
  const size_t record = static_cast<size_t>(found->position) + container::kBuilderStretchOffset;
  const std::string name1251 = platform::Utf16ToCodePage(u"Отчёт.txt", 1251);
  EXPECT_EQ(installer[record], name1251.size());
  EXPECT_EQ(std::string(installer.begin() + record + 1, installer.begin() + record + 1 + name1251.size()), name1251);
  // The byte 256 past the record start, beyond the length byte and up to 255 name bytes, must be
  // 5, the length of the content written.
  EXPECT_EQ(installer[record + 256], 5);
}

// Each case starts from a freshly emptied source folder and then creates its problem; the colon
// and dangling-link cases are built only off Windows, where such entries can be made.
TEST_F(PackFolderTest, RefusesWhatCannotBePackedAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* messagePart;
  };
  const Case cases[] = {
#ifndef _WIN32
      {"name with a colon", [&] { MakeTree(source_.native(), {{"ok.txt", {1}}, {"sub/a:b.txt", {2}}}); },
       "Windows cannot hold"},
      {"dangling link", [&] { fs::create_symlink("missing-target", source_.native() / "link"); },
       "neither a file nor a folder"},
#endif
      {"missing folder", [&] { fs::remove_all(source_.native()); }, "not a folder"},
      {"empty folder", [] {}, "nothing to install"},
  };
  for (const Case& c : cases) {
    // Recreating the folder gives every case the same empty start, including the case after
    // "missing folder" deleted it.
    fs::remove_all(source_.native());
    fs::create_directories(source_.native());
    c.make();
    try {
      BuildInstaller(options_);
      // Reached only when an input that must be refused was accepted.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const Exception& error) {
      // The refusal must be an Exception whose text contains the case's fragment; any other
      // exception type escapes and fails the test.
      EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos) << c.name << ": " << error.what();
    }
    // After a refusal the output folder must hold only the stub: no Setup.exe and no leftover
    // temporary file.
    EXPECT_EQ(Listing(out_.native()), std::vector<std::string>{"stub.exe"}) << c.name;
  }
}

// Each case writes a one-entry ZIP with BuildZip, varying the name, the general-purpose flags and
// versionMadeBy, and collects warnings through the callback. Only a non-ASCII name with bit 11
// clear and a made-by high byte other than 3 should warn.
TEST(PackZip, WarnsAboutNonAsciiNamesWithoutTheUtf8Flag) {
  TempDir dir;
  dir.Write("stub.exe", testing::MinimalPeImage(2048));
  const struct {
    const char* name;
    uint16_t flags;
    uint16_t madeBy;
    bool warned;
  } cases[] = {{"Отчёт.txt", 0, 0x0014, true},
               {"Отчёт.txt", 0x0800, 0x0014, false},
               {"plain.txt", 0, 0x0014, false},
               {"Отчёт.txt", 0, 0x031E, false}};  // Info-ZIP's zip on Linux: read as UTF-8
  for (const auto& c : cases) {
    test::ZipArchiveSpec spec;
    // Only the fields a case varies are set; the rest keep ZipEntrySpec's defaults of a plain
    // stored file.
    spec.entries.push_back({.name = c.name, .data = testing::Bytes("x"), .flags = c.flags, .versionMadeBy = c.madeBy});
    dir.Write("app.zip", test::BuildZip(spec).bytes);
    PackOptions options;
    options.stubPath = dir.Path("stub.exe");
    options.zipPath = dir.Path("app.zip");
    options.outputPath = dir.Path("Setup.exe");
    std::vector<std::u16string> warnings;
    // The first callback records every warning text; the second is left empty.
    BuildInstaller(options, {[&](const std::u16string& text) { warnings.push_back(text); }, {}});
    // Exactly one or none, so a warning given twice for the same archive also fails.
    ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.name << " flags " << c.flags;
    if (c.warned) {
      const std::string text = platform::Utf16ToUtf8(warnings[0]);
      // The warning must name bit 11 and contain the text "tolmera-pack DIR".
      EXPECT_NE(text.find("bit 11"), std::string::npos) << text;
      EXPECT_NE(text.find("tolmera-pack DIR"), std::string::npos) << text;
    }
  }
}

// Each row is an argument list and a fragment the error must contain; an empty fragment means the
// command must parse.
TEST(ParsePackCommand, TakesFolderOrZipAndRefusesMistakes) {
  const struct {
    std::vector<std::u16string> args;
    const char* error;  // empty: accepted
  } cases[] = {
      {{u"app", u"-o", u"Setup.exe", u"--stub", u"s.exe"}, ""},
      {{u"app", u"-o", u"Setup.exe", u"--level", u"9", u"--exclude", u"*.log", u"--exclude", u"tmp/*",
        u"--mtime", u"2024-05-06 07:08:10", u"--password", u"secret", u"--cipher", u"traditional"}, ""},
      {{u"--zip", u"a.zip", u"-o", u"Setup.exe", u"--split", u"10m"}, ""},
      {{u"-o", u"Setup.exe"}, "either a folder"},
      {{u"app", u"--zip", u"a.zip", u"-o", u"Setup.exe"}, "either a folder"},
      {{u"app", u"other", u"-o", u"Setup.exe"}, "one too many"},
      {{u"app"}, "-o OUT.exe is required"},
      {{u"app", u"-o", u"S.exe", u"--level", u"10"}, "0 to 9"},
      {{u"app", u"-o", u"S.exe", u"--mtime", u"2024-13-01"}, "--mtime needs"},
      {{u"app", u"-o", u"S.exe", u"--mtime", u"1979-12-31"}, "--mtime needs"},
      {{u"app", u"-o", u"S.exe", u"--cipher", u"rot13", u"--encrypt"}, "--cipher is"},
      {{u"--zip", u"a.zip", u"-o", u"S.exe", u"--password", u"x"}, "apply to packing a folder"},
      {{u"app", u"-o", u"S.exe", u"--split", u"ten"}, "--split needs"},
      {{u"app", u"-o", u"S.exe", u"--bogus"}, "needs a value"},
      {{u"app", u"-o", u"S.exe", u"--bogus", u"1"}, "unknown argument"},
  };
  for (const auto& c : cases) {
    std::u16string error;
    const auto command = ParsePackCommand(c.args, error);
    // Labels a failure with the first argument and the expected fragment.
    const std::string shown = platform::Utf16ToUtf8(c.args[0]) + " ... (" + c.error + ")";
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(command) << shown << ": " << platform::Utf16ToUtf8(error);
    } else {
      EXPECT_FALSE(command) << shown;
      EXPECT_NE(platform::Utf16ToUtf8(error).find(c.error), std::string::npos) << platform::Utf16ToUtf8(error);
    }
  }
  // Parses the second case again to check where each option lands: level 9, both excludes in
  // order, --mtime as a local date and time, the traditional cipher, and the password held apart
  // from the options.
  std::u16string error;
  const auto full = ParsePackCommand(cases[1].args, error);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->options.packing.level, 9);
  EXPECT_EQ(full->options.excludes, (std::vector<std::string>{"*.log", "tmp/*"}));
  EXPECT_EQ(full->options.packing.write.fixedTime, (platform::LocalDateTime{2024, 5, 6, 7, 8, 10}));
  EXPECT_EQ(full->options.packing.write.encryption, engine::TZFEncryption::kTraditional);
  EXPECT_EQ(full->password, u"secret");
}

// Passwords become Windows-1251 bytes; text outside that code page yields a result that tests
// false.
TEST(PasswordBytes, AreWindows1251) {
  EXPECT_EQ(PasswordBytes(u"пароль"), platform::Utf16ToCodePage(u"пароль", 1251));
  EXPECT_FALSE(PasswordBytes(u"日本"));
}

}  // namespace
}  // namespace tolmera::pack
