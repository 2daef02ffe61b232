// Listing (-l, -v) archives made by other tools, by the test writer and by
// the installer builder; split sets; names under the code pages of -O and
// -A; masks; and what the tool says about files it cannot open.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/peer_archives.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"
#include "tests/tools/unzip/unzip_test_support.h"
#include "tools/unzip/exit_status.h"

namespace tolmera::unzip {
namespace {

namespace fs = std::filesystem;
using ::tolmera::testing::TempDir;
using tool_test::Arg;
using tool_test::ListedNames;
using tool_test::ParseVerboseListing;
using tool_test::RunTool;
using tool_test::ZipOf;

// Each peer recipe builds out.zip with an outside tool, and the tool's verbose listing is then
// held against what Python reads from the same file: ComparableFields applied to the parsed rows
// must come out equal to Python's listing. A missing python3 skips the whole test, but a missing
// recipe tool is recorded as a failure and only that recipe is passed over.
TEST(PeerArchiveListing, ShowsWhatPythonReads) {
  if (!tool_test::HaveTool("python3")) GTEST_SKIP() << "no python3 (Windows build)";
  for (const auto& archive : ::tolmera::testing::PeerRecipes()) {
    SCOPED_TRACE(archive.name);
    if (!tool_test::HaveTool(archive.tool)) {
      ADD_FAILURE() << archive.tool << " missing";
      continue;
    }
    TempDir dir;
    ASSERT_TRUE(::tolmera::testing::MakePeerArchive(dir.native(), archive)) << archive.recipe;
    const auto expected = tool_test::PythonListing(dir.native() / "out.zip");
    ASSERT_TRUE(expected && !expected->empty());

    const auto verbose = RunTool({"-v", Arg(dir.native() / "out.zip")});
    EXPECT_EQ(verbose.status, kExitOk) << verbose.err;
    const auto listed = ParseVerboseListing(verbose.out);
    EXPECT_EQ(tool_test::ComparableFields(listed, *expected), *expected) << verbose.out;
    // A trailing slash marks a folder entry; folders must show "-" in the Crypt column and 'd' as
    // their first attribute letter, while files must show the recipe's cipher and no 'd'.
    for (const auto& entry : listed) {
      const bool folder = entry.name.ends_with("/");
      EXPECT_EQ(entry.encryption, folder ? "-" : archive.cipher) << entry.name;
      EXPECT_EQ(entry.attributes[0] == 'd', folder) << entry.name;
    }

    // The brief listing must give the same names in the same order as the verbose one, so the
    // expected names are taken from the parsed verbose rows, not from Python.
    const auto brief = RunTool({"-l", Arg(dir.native() / "out.zip")});
    EXPECT_EQ(brief.status, kExitOk);
    std::vector<std::string> names;
    for (const auto& entry : listed) names.push_back(entry.name);
    EXPECT_EQ(ListedNames(brief.out), names) << brief.out;
  }
}

// Info-ZIP's split set; renaming its volumes gives the other naming
// (split_001.zip ...).
class SplitSet : public ::testing::Test {
 protected:
  // Building the set needs both zip and python3, so the fixture skips when either is absent;
  // MakeSplitSet fills dir with the split.zip set and the whole.zip that serves as its reference.
  void SetUp() override {
    if (!tool_test::HaveTool("zip") || !tool_test::HaveTool("python3")) GTEST_SKIP() << "no zip (Windows build)";
    ASSERT_TRUE(tool_test::MakeSplitSet(dir.native()));
  }
  TempDir dir;
};

// whole.zip is the one-file archive whose Python listing both namings of the split set must match.
TEST_F(SplitSet, ListsLikeTheJoinedArchiveUnderBothNamings) {
  const auto expected = tool_test::PythonListing(dir.native() / "whole.zip");
  ASSERT_TRUE(expected);
  const auto plain = RunTool({"-v", Arg(dir.native() / "split.zip")});
  EXPECT_EQ(plain.status, kExitOk) << plain.err;
  EXPECT_EQ(tool_test::ComparableFields(ParseVerboseListing(plain.out), *expected), *expected) << plain.out;

  // Renames split.z01, split.z02 and so on to split_001.zip, split_002.zip and so on, stopping at
  // the first number with no file; volume 3, for example, becomes split_003.zip. The fixed "z0"
  // and "_00" prefixes fit only volumes 1 to 9.
  for (int volume = 1; fs::exists(dir.native() / ("split.z0" + std::to_string(volume))); ++volume) {
    fs::rename(dir.native() / ("split.z0" + std::to_string(volume)),
               dir.native() / ("split_00" + std::to_string(volume) + ".zip"));
  }
  // The same split.zip path is passed again; only the names of the volumes around it have changed.
  const auto advanced = RunTool({"-v", Arg(dir.native() / "split.zip")});
  EXPECT_EQ(advanced.status, kExitOk) << advanced.err;
  EXPECT_EQ(tool_test::ComparableFields(ParseVerboseListing(advanced.out), *expected), *expected);
}

// Only the unflagged first name depends on -O and -A; the second entry carries the 0x800 UTF-8
// flag and must list the same in every case. A character the ANSI page lacks is listed as '?', and
// the third case also shows that -O accepts the "cp" spelling.
TEST(CodePageListing, NamesWithoutTheUtf8FlagGoThroughTheOemAndAnsiPages) {
  TempDir dir;
  // "Привет.txt" in code page 866, unflagged; "Ünïcode.txt" flagged UTF-8.
  dir.Write("names.zip", ZipOf({{.name = "\x8f\xe0\xa8\xa2\xa5\xe2.txt", .data = test::Bytes("866")},
                                {.name = "\xc3\x9cn\xc3\xaf" "code.txt", .data = test::Bytes("utf-8"), .flags = 0x800}}));
  const struct {
    const char* oem;
    const char* ansi;
    const char* first;
  } cases[] = {
      {"866", "1251", "Привет.txt"},
      // The bytes in 437 are "Åα¿óÑΓ"; 1252 lacks α and Γ.
      {"437", "1252", "Å?¿óÑ?.txt"},
      {"cp866", "1252", "??????.txt"},
  };
  for (const auto& c : cases) {
    // The trace joins both pages, such as "437/1252", so a failing case can be told apart.
    SCOPED_TRACE(c.oem + std::string("/") + c.ansi);
    const auto result = RunTool({"-l", "-O", c.oem, "-A", c.ansi, Arg(dir.native() / "names.zip")});
    EXPECT_EQ(result.status, kExitOk) << result.err;
    EXPECT_EQ(ListedNames(result.out), (std::vector<std::string>{c.first, "Ünïcode.txt"}));
  }
}

// Names runs a brief listing of the given installer, records a failure if the status is not
// kExitOk, and returns the listed entry names.
class InstallerListing : public ::testing::Test {
 protected:
  std::vector<std::string> Names(const fs::path& installer) {
    const auto result = RunTool({"-l", Arg(installer)});
    EXPECT_EQ(result.status, kExitOk) << result.err;
    return ListedNames(result.out);
  }
  TempDir dir;
};

// A Setup.zip planted beside Setup.exe must not change what is listed: the second run has to give
// the same entries as the first.
TEST_F(InstallerListing, ReadsItsOwnArchiveNotASiblingZip) {
  const auto entries = tool_test::MakeInstaller(dir.native());
  EXPECT_EQ(Names(dir.native() / "Setup.exe"), entries);
  dir.Write("Setup.zip", ZipOf({{.name = "planted.txt", .data = test::Bytes("x")}}));
  EXPECT_EQ(Names(dir.native() / "Setup.exe"), entries);
}

// The size passed to MakeInstaller is expected to split it into parts, and the assertion on
// Setup.002 confirms the split path is really taken. The temp folder must be empty after the run,
// which is how the test checks that the joined file is removed.
TEST_F(InstallerListing, SplitInstallerIsJoinedForTheRunAndTheJoinedFileRemoved) {
  const auto entries = tool_test::MakeInstaller(dir.native(), 100000);
  ASSERT_TRUE(dir.Exists("Setup.002"));
  TempDir temp;
  ::tolmera::testing::ScopedTempFolder useTemp(temp);
  EXPECT_EQ(Names(dir.native() / "Setup.exe"), entries);
  EXPECT_TRUE(fs::is_empty(temp.native()));

  // With one part gone the set is incomplete; the run must fail with kExitArchiveUnreadable and
  // exactly this one-line message, and it must still leave the temp folder empty.
  fs::remove(dir.native() / "Setup.002");
  const auto broken = RunTool({"-l", Arg(dir.native() / "Setup.exe")});
  EXPECT_EQ(broken.status, kExitArchiveUnreadable);
  EXPECT_EQ(broken.err, "tolmera-unzip: the installer's part files are incomplete\n");
  EXPECT_TRUE(fs::is_empty(temp.native()));
}

TEST(ArchiveNaming, AMistypedNameCreatesNothingAndAMissingZipExtensionIsAdded) {
  TempDir dir;
  // For each of -l, -t and -q a missing archive must give kExitArchiveNotFound and a single error
  // line, and dir must stay empty, so the "out" folder named by -d is not created either.
  for (const char* command : {"-l", "-t", "-q"}) {
    SCOPED_TRACE(command);
    const auto result = RunTool({command, Arg(dir.native() / "missing.zip"), "-d", Arg(dir.native() / "out")});
    EXPECT_EQ(result.status, kExitArchiveNotFound);
    EXPECT_NE(result.err.find("missing.zip\" not found"), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(fs::is_empty(dir.native()));
  }
  dir.Write("archive.zip", ZipOf({{.name = "a.txt", .data = test::Bytes("a")}}));
  // The name is given without an extension; the tool must find archive.zip by adding ".zip".
  const auto result = RunTool({"-l", Arg(dir.native() / "archive")});
  EXPECT_EQ(result.status, kExitOk) << result.err;
  EXPECT_EQ(ListedNames(result.out), std::vector<std::string>{"a.txt"});
}

TEST(ArchiveNaming, AFileThatIsNoArchiveIsOneLineAndStatus3) {
  TempDir dir;
  // Plain text stored under a .zip name must be refused with one prefixed error line and nothing
  // on standard output.
  dir.Write("text.zip", test::Bytes("just some text, not an archive at all"));
  const auto result = RunTool({"-l", Arg(dir.native() / "text.zip")});
  EXPECT_EQ(result.status, kExitArchiveUnreadable);
  EXPECT_TRUE(result.err.starts_with("tolmera-unzip: ")) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.out, "");
}

// "b.txt" matches both docs/b.txt and B.TXT, so a mask without a folder matches in any folder and
// ignores case. "docs\\*" shows that a backslash works as a separator. When one mask matches and
// another finds nothing, the status is kExitSkipped; when no mask matches, it is kExitNoMatch with
// an empty listing. Both cases print the same report.
TEST(MaskListing, MasksSelectExclusionsRemoveAndAMaskFindingNothingIsReported) {
  TempDir dir;
  dir.Write("m.zip", ZipOf({{.name = "a.txt"}, {.name = "docs/b.txt"}, {.name = "docs/c.dat"}, {.name = "B.TXT"}}));
  const std::string zip = Arg(dir.native() / "m.zip");
  const struct {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> names;
    const char* err;
  } cases[] = {
      {{"-l", zip}, kExitOk, {"a.txt", "docs/b.txt", "docs/c.dat", "B.TXT"}, ""},
      {{"-l", zip, "b.txt"}, kExitOk, {"docs/b.txt", "B.TXT"}, ""},
      {{"-l", zip, "*.txt", "-x", "docs/*"}, kExitOk, {"a.txt", "B.TXT"}, ""},
      {{"-l", zip, "docs\\*", "*.none"}, kExitSkipped, {"docs/b.txt", "docs/c.dat"},
       "tolmera-unzip: no entry matches *.none\n"},
      {{"-l", zip, "*.none"}, kExitNoMatch, {}, "tolmera-unzip: no entry matches *.none\n"},
  };
  for (const auto& c : cases) {
    // The last argument tells the cases apart in the trace.
    SCOPED_TRACE(c.args.back());
    const auto result = RunTool(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(ListedNames(result.out), c.names);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST(ListingShape, HeaderRowsAndTotals) {
  TempDir dir;
  // External attribute 0x10 is the directory bit and 0x21 is archive plus read-only; they should
  // appear as "d----" and "-a--r" in the verbose listing.
  dir.Write("s.zip", ZipOf({{.name = "dir/", .externalAttributes = 0x10},
                            {.name = "dir/text.txt", .data = test::Bytes(std::string(1000, 'x')), .deflate = true,
                             .externalAttributes = 0x21}}));
  const std::string zip = Arg(dir.native() / "s.zip");
  const auto brief = RunTool({"-l", zip});
  EXPECT_EQ(brief.out,
            "Archive:  " + zip +
                "\n"
                "   Length  Date        Time   Name\n"
                "---------  ----------  -----  ----\n"
                "        0  2025-01-01  12:00  dir/\n"
                "     1000  2025-01-01  12:00  dir/text.txt\n"
                "---------                     -------\n"
                "     1000                     2 files\n");
  // The Cmpr column shows 11 compressed bytes out of 1000: that is 98.9 percent saved, printed as
  // 99%, so the value is rounded, not cut to 98. The totals row counts the folder among the "2
  // files".
  const auto verbose = RunTool({"-v", zip});
  EXPECT_EQ(verbose.out,
            "Archive:  " + zip +
                "\n"
                "   Length  Method        Size  Cmpr  Date        Time      CRC-32    Attr   Crypt   Name\n"
                "---------  -------  ---------  ----  ----------  --------  --------  -----  ------  ----\n"
                "        0  Stored           0    0%  2025-01-01  12:00:00  00000000  d----  -       dir/\n"
                "     1000  Defl:N          11   99%  2025-01-01  12:00:00  3b41c9e6  -a--r  -       dir/text.txt\n"
                "---------           ---------  ----                                                 -------\n"
                "     1000                  11   99%                                                 2 files\n");
}

}  // namespace
}  // namespace tolmera::unzip
