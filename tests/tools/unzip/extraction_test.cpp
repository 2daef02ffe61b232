// Extracting and testing (-t): trees identical to what 7-Zip writes for the
// archives of other tools, split sets and installers; existing files under
// -o, -n and the overwrite question; passwords from -P and from the
// terminal; failed entries, each with its reason; and the exit statuses.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/file_faults.h"
#include "tests/container/container_test_data.h"
#include "tests/support/pe_image_fixture.h"
#include "tests/support/peer_archives.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/unzip/unzip_test_support.h"
#include "tools/unzip/exit_status.h"

namespace tolmera::unzip {
namespace {

namespace fs = std::filesystem;
using ::tolmera::testing::TempDir;
using tool_test::Arg;
using tool_test::RunTool;
using tool_test::ScriptedConsole;
using tool_test::TreeOf;
using tool_test::ZipOf;

std::string Text(const fs::path& file) { return ::tolmera::testing::ReadFileText(file); }

// Counts the newline characters, so a text that ends in '\n' counts each of its lines once.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Ours into "ours", 7-Zip's into "theirs"; both trees must be equal.
void ExpectSameTreeAs7Zip(const fs::path& dir, const std::string& archive, const std::string& reference,
                          const std::string& password) {
  // Runs our extraction in-process into "ours". A password goes in front as -P.
  std::vector<std::string> args = {"-d", Arg(dir / "ours"), Arg(dir / archive)};
  if (!password.empty()) args.insert(args.begin(), {"-P", password});
  const auto ours = RunTool(args);
  EXPECT_EQ(ours.status, kExitOk) << ours.err;
  EXPECT_EQ(ours.err, "");
  // The password is put in single quotes for the shell that RunIn uses.
  const std::string pass = password.empty() ? "" : " -p'" + password + "'";
  // The reference name is relative to `dir`, where RunIn runs 7z. 7z's -y answers yes to its
  // questions, and its output goes to "theirs".
  ASSERT_TRUE(tool_test::RunIn(dir, "7z x -y -bd" + pass + " -otheirs " + reference + " > /dev/null"));
  const auto theirs = TreeOf(dir / "theirs");
  // An empty reference tree would make the equality check below prove nothing.
  EXPECT_FALSE(theirs.empty());
  EXPECT_TRUE(TreeOf(dir / "ours") == theirs) << ours.out;
}

TEST(PeerArchiveExtraction, WritesWhat7ZipWritesAndTestsClean) {
  // The whole test is skipped without 7z, but a missing tool for a single recipe is a failure, not
  // a skip.
  if (!tool_test::HaveTool("7z")) GTEST_SKIP() << "no 7z (Windows build)";
  for (const auto& archive : ::tolmera::testing::PeerRecipes()) {
    SCOPED_TRACE(archive.name);
    if (!tool_test::HaveTool(archive.tool)) {
      ADD_FAILURE() << archive.tool << " missing";
      continue;
    }
    TempDir dir;
    ASSERT_TRUE(::tolmera::testing::MakePeerArchive(dir.native(), archive)) << archive.recipe;
    ExpectSameTreeAs7Zip(dir.native(), "out.zip", archive.reference, archive.password);

    std::vector<std::string> args = {"-t", Arg(dir.native() / "out.zip")};
    // archive.password is a C string, and an empty one means the archive has no password.
    if (*archive.password) args.insert(args.begin(), {"-P", archive.password});
    const auto tested = RunTool(args);
    EXPECT_EQ(tested.status, kExitOk) << tested.err;
    // The summary names the archive exactly as it was passed, which is args.back().
    EXPECT_TRUE(tested.out.ends_with("No errors detected in compressed data of " + args.back() + ".\n"))
        << tested.out;
  }
}

TEST(SplitSetExtraction, WritesWhat7ZipWrites) {
  if (!tool_test::HaveTool("7z") || !tool_test::HaveTool("zip")) GTEST_SKIP() << "no zip, 7z (Windows build)";
  TempDir dir;
  ASSERT_TRUE(tool_test::MakeSplitSet(dir.native()));
  ExpectSameTreeAs7Zip(dir.native(), "split.zip", "split.zip", "");
  EXPECT_EQ(RunTool({"-t", Arg(dir.native() / "split.zip")}).status, kExitOk);
}

TEST(InstallerExtraction, UnpacksTheInstallersOwnArchiveWholeOrFromParts) {
  // 0 builds the installer whole; 100000 builds it from parts that are joined in the temporary
  // folder.
  for (const int64_t splitSize : {int64_t{0}, int64_t{100000}}) {
    SCOPED_TRACE(splitSize);
    TempDir dir, temp;
    ::tolmera::testing::ScopedTempFolder useTemp(temp);
    tool_test::MakeInstaller(dir.native(), splitSize);
    const auto result = RunTool({"-d", Arg(dir.native() / "out"), Arg(dir.native() / "Setup.exe")});
    EXPECT_EQ(result.status, kExitOk) << result.err;
    EXPECT_EQ(Text(dir.native() / "out" / "readme.txt"), "read me");
    const auto data = Text(dir.native() / "out" / "bin" / "app.dat");
    ASSERT_EQ(data.size(), 300000u);
    // Samples one byte against the formula that made the data: byte 12345 must equal (12345 *
    // 2654435761) >> 13, cut to 8 bits.
    EXPECT_EQ(static_cast<uint8_t>(data[12345]), static_cast<uint8_t>((12345 * 2654435761u) >> 13));
    EXPECT_EQ(RunTool({"-t", Arg(dir.native() / "Setup.exe")}).status, kExitOk);
    EXPECT_TRUE(fs::is_empty(temp.native())) << "the joined file is deleted";
  }
}

// A ZIP behind an executable's image, as a self-extractor made elsewhere
// carries it, then signed: the certificate table follows the end record, and
// the archive must read the same as before signing.
TEST(SignedPlainArchive, ListsTestsAndExtractsAsBeforeSigning) {
  const auto zip = ZipOf({{.name = "readme.txt", .data = test::Bytes("read me")},
                          {.name = "bin/app.dat", .data = std::vector<uint8_t>(70000, 0x5A), .deflate = true}});
  // No certificate, a small one and a large one after the end record. In each case listing,
  // testing and extraction must match the unsigned archive.
  for (const uint32_t certificateSize : {0u, 64u, 4000u}) {
    SCOPED_TRACE(certificateSize);
    TempDir dir;
    dir.Write("app.exe", ::tolmera::testing::SignedPeImage(zip, certificateSize));
    const auto exe = Arg(dir.native() / "app.exe");
    const auto listed = RunTool({"-l", exe});
    EXPECT_EQ(listed.status, kExitOk) << listed.err;
    EXPECT_EQ(tool_test::ListedNames(listed.out), (std::vector<std::string>{"readme.txt", "bin/app.dat"}));
    EXPECT_EQ(RunTool({"-t", exe}).status, kExitOk);
    const auto extracted = RunTool({"-d", Arg(dir.native() / "out"), exe});
    EXPECT_EQ(extracted.status, kExitOk) << extracted.err;
    EXPECT_EQ(Text(dir.native() / "out" / "readme.txt"), "read me");
    EXPECT_EQ(Text(dir.native() / "out" / "bin" / "app.dat"), std::string(70000, 'Z'));
  }
}

TEST(NameExtraction, NamesTakeTheCodePagesOfOAndA) {
  TempDir dir;
  // The entry name is raw bytes of a DOS code page. -O 866 reads names and -A 1251 is the ANSI
  // page; with both, the name must come out as the folder and file checked below.
  dir.Write("names.zip", ZipOf({{.name = "\x8f\xe0\xa8\xa2\xa5\xe2/\x8c\xa8\xe0.txt", .data = test::Bytes("866")}}));
  const auto result = RunTool({"-O", "866", "-A", "1251", "-d", Arg(dir.native() / "out"), Arg(dir.native() / "names.zip")});
  EXPECT_EQ(result.status, kExitOk) << result.err;
  EXPECT_EQ(Text(dir.native() / "out" / u8"Привет" / u8"Мир.txt"), "866");
}

// A Japanese or Chinese page needs only -O (it is the ANSI page of those
// systems too); a Western DOS page goes with its Windows page.
TEST(NameExtraction, PagesOfJapaneseChineseAndWesternSystems) {
  const struct {
    std::vector<std::string> pages;
    const char* bytes;
    const char8_t* name;
  } cases[] = {{{"-O", "932"}, "\x93\xfa\x96\x7b\x8c\xea.txt", u8"日本語.txt"},
               {{"-O", "936"}, "\xd6\xd0\xce\xc4.txt", u8"中文.txt"},
               {{"-O", "850", "-A", "1252"}, "Gr\x81\xe1" "e.txt", u8"Grüße.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages[1]);
    TempDir dir;
    dir.Write("names.zip", ZipOf({{.name = c.bytes, .data = test::Bytes("x")}}));
    // The case's page flags come first and the destination and archive follow.
    std::vector<std::string> args = c.pages;
    args.insert(args.end(), {"-d", Arg(dir.native() / "out"), Arg(dir.native() / "names.zip")});
    const auto result = RunTool(args);
    EXPECT_EQ(result.status, kExitOk) << result.err;
    EXPECT_TRUE(fs::exists(dir.native() / "out" / c.name)) << result.out;
  }
}

// Existing one.txt and two.txt ("old") meet entries of the same names ("new").
TEST(ExistingFiles, OverwriteFlagsAndAnswers) {
  // Each case starts from "old" files and records the expected contents of both files and the
  // number of overwrite questions found on standard error. In "an unknown answer asks again",
  // "what" is asked again, then "Y" and "y" replace one.txt and two.txt: three questions. At the
  // end of input one question is asked, and both files are kept without a second one.
  const struct {
    const char* name;
    std::vector<std::string> flags;
    bool terminal;
    std::vector<std::string> answers;
    int status;
    const char* one;
    const char* two;
    size_t questions;
  } cases[] = {
      {"-o replaces", {"-o"}, false, {}, kExitOk, "new", "new", 0},
      {"-n keeps quietly", {"-n"}, false, {}, kExitOk, "old", "old", 0},
      {"no terminal keeps and warns", {}, false, {}, kExitSkipped, "old", "old", 0},
      {"no, then yes", {}, true, {"n", "y"}, kExitOk, "old", "new", 2},
      {"All", {}, true, {"A"}, kExitOk, "new", "new", 1},
      {"None", {}, true, {"N"}, kExitOk, "old", "old", 1},
      {"an unknown answer asks again", {}, true, {"what", "Y", "y"}, kExitOk, "new", "new", 3},
      {"the end of input keeps", {}, true, {}, kExitSkipped, "old", "old", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("new.zip", ZipOf({{.name = "one.txt", .data = test::Bytes("new")},
                                {.name = "two.txt", .data = test::Bytes("new")}}));
    fs::create_directory(dir.native() / "out");
    dir.Write("out/one.txt", test::Bytes("old"));
    dir.Write("out/two.txt", test::Bytes("old"));
    ScriptedConsole console(c.terminal, c.answers);
    auto args = c.flags;
    args.insert(args.end(), {"-d", Arg(dir.native() / "out"), Arg(dir.native() / "new.zip")});
    const auto result = RunTool(args, &console);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(Text(dir.native() / "out" / "one.txt"), c.one);
    EXPECT_EQ(Text(dir.native() / "out" / "two.txt"), c.two);
    size_t questions = 0;
    // Counts separate occurrences of the question: the search goes on one character after each
    // match.
    for (size_t at = 0; (at = result.err.find("[y]es, [n]o, [A]ll, [N]one: ", at)) != std::string::npos; ++at) {
      ++questions;
    }
    EXPECT_EQ(questions, c.questions) << result.err;
    // A kept file makes the run exit as skipped and name the file on standard error.
    if (c.status == kExitSkipped) {
      EXPECT_NE(result.err.find("tolmera-unzip: one.txt: exists, kept"), std::string::npos) << result.err;
    }
  }
}

// A stored entry under the traditional cipher, encrypted by the engine's own
// cipher with `password` as raw bytes and a fixed encryption header, so that
// a wrong password fails the header check the same way on every run.
// (Archives that Info-ZIP and 7-Zip encrypted are in PeerArchiveExtraction.)
test::ZipEntrySpec EncryptedEntry(const std::string& name, const std::string& text, std::string_view password) {
  // The same raw password bytes always give the same encrypted entry, so wrong passwords fail in
  // the same way every time.
  return test::TraditionalStoredEntry(name, test::Bytes(text), password);
}

TEST(Passwords, FromTheCommandLineOrTheTerminal) {
  TempDir dir;
  dir.Write("locked.zip", ZipOf({EncryptedEntry("text.txt", "the secret text", "secret")}));
  // "пароль" in code page 1251.
  dir.Write("cyrillic.zip", ZipOf({EncryptedEntry("text.txt", "the secret text", "\xef\xe0\xf0\xee\xeb\xfc")}));
  const struct {
    const char* name;
    std::vector<std::string> flags;
    bool terminal;
    std::vector<std::string> answers;
    int status;
    size_t asked;
  } cases[] = {
      {"right -P", {"-P", "secret"}, false, {}, kExitOk, 0},
      {"wrong -P, no terminal", {"-P", "wrong"}, false, {}, kExitSkipped, 0},
      {"none, no terminal", {}, false, {}, kExitSkipped, 0},
      {"typed after a wrong one", {"-P", "wrong"}, true, {"bad", "secret"}, kExitOk, 2},
      {"empty answer skips", {}, true, {""}, kExitSkipped, 1},
      {"end of input skips", {}, true, {}, kExitSkipped, 1},
      {"-P in the ANSI code page", {"-P", "пароль", "-A", "1251"}, false, {}, kExitOk, 0},
      {"-P in another ANSI code page", {"-P", "пароль", "-A", "1252"}, false, {}, kExitSkipped, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the two ANSI cases have more than two flags, and they use cyrillic.zip.
    const std::string archive = c.flags.size() > 2 ? "cyrillic.zip" : "locked.zip";
    const fs::path out = dir.native() / "out";
    fs::remove_all(out);
    ScriptedConsole console(c.terminal, c.answers);
    auto args = c.flags;
    args.insert(args.end(), {"-d", Arg(out), Arg(dir.native() / archive)});
    const auto result = RunTool(args, &console);
    EXPECT_EQ(result.status, c.status) << result.err;
    // One false per read: in "typed after a wrong one" the wrong -P fails, "bad" fails and
    // "secret" succeeds, so there are two reads and neither echoes.
    EXPECT_EQ(console.echoes, std::vector<bool>(c.asked, false)) << "passwords are read without echo";
    if (c.status == kExitOk) {
      EXPECT_EQ(Text(out / "text.txt"), "the secret text");
    } else {
      // A skipped entry leaves no file behind, not even an empty one.
      EXPECT_FALSE(fs::exists(out / "text.txt"));
      EXPECT_NE(result.err.find("text.txt: skipped, the password is wrong or missing"), std::string::npos)
          << result.err;
    }
  }
}

// good.txt, then bad.txt whose CRC-32 is wrong, then last.txt.
class DamagedEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // bad.txt's recorded CRC-32 differs from its data, so only that entry fails the check while
    // the entries on either side stay intact.
    dir.Write("damaged.zip", ZipOf({{.name = "good.txt", .data = test::Bytes("good")},
                                    {.name = "bad.txt", .data = test::Bytes("bad"), .crc32 = 0x12345678},
                                    {.name = "last.txt", .data = test::Bytes("last")}}));
    zip = Arg(dir.native() / "damaged.zip");
    out = dir.native() / "out";
  }
  TempDir dir;
  std::string zip;
  fs::path out;
};

TEST_F(DamagedEntry, EachFailureIsOneLineAndTheRunGoesOn) {
  const auto extracted = RunTool({"-d", Arg(out), zip});
  EXPECT_EQ(extracted.status, kExitEntriesFailed);
  EXPECT_EQ(Text(out / "good.txt"), "good");
  EXPECT_EQ(Text(out / "last.txt"), "last");
  EXPECT_FALSE(fs::exists(out / "bad.txt"));
  EXPECT_TRUE(extracted.err.starts_with("tolmera-unzip: bad.txt: ")) << extracted.err;
  // The engine's error code appears on the entry's line.
  EXPECT_NE(extracted.err.find("Native error: 00008"), std::string::npos) << extracted.err;
  // Two lines: one for bad.txt and the summary, so the failure is not repeated elsewhere.
  EXPECT_EQ(Lines(extracted.err), 2u) << "the entry's line and the summary: " << extracted.err;

  const auto tested = RunTool({"-t", zip});
  EXPECT_EQ(tested.status, kExitEntriesFailed);
  // good.txt and last.txt come one after the other: the failed entry gets no line on standard
  // output, and its line goes to standard error.
  EXPECT_NE(tested.out.find("    testing: good.txt  OK\n    testing: last.txt  OK\n"), std::string::npos)
      << tested.out;
  EXPECT_EQ(tested.out.find("No errors"), std::string::npos);
  EXPECT_TRUE(tested.err.starts_with("tolmera-unzip: bad.txt: ")) << tested.err;
}

// On a terminal the failure becomes a question. "a" stops before last.txt and exits as aborted.
// "i" goes on, writes last.txt and exits as entries failed.
TEST_F(DamagedEntry, OnATerminalTheFailureIsAQuestion) {
  const struct {
    const char* answer;
    int status;
    bool lastWritten;
  } cases[] = {{"a", kExitAborted, false}, {"i", kExitEntriesFailed, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fs::remove_all(out);
    ScriptedConsole console(true, {c.answer});
    const auto result = RunTool({"-d", Arg(out), zip}, &console);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find("[r]etry, [i]gnore, [a]bort: "), std::string::npos) << result.err;
    EXPECT_EQ(fs::exists(out / "last.txt"), c.lastWritten);
  }
}

// Archives damaged as a whole: each ends with its reason on standard error
// and a failure status, never with exit 0 and an entry missing, and never
// with the status of a run the user stopped.
TEST(DamagedArchive, SaysWhatIsWrongAndFails) {
  TempDir dir;
  test::ZipArchiveSpec spec{.entries = {{.name = "a.txt", .data = test::Bytes("first entry")},
                                        {.name = "b.txt", .data = std::vector<uint8_t>(500, 'b'), .deflate = true},
                                        {.name = "c.txt", .data = test::Bytes("third")}}};
  const test::BuiltZip zip = test::BuildZip(spec);
  // Cuts 40 bytes after the start of b.txt's local header. a.txt stays whole, but c.txt and the
  // central directory are gone.
  const auto cutInsideB = std::vector<uint8_t>(zip.bytes.begin(), zip.bytes.begin() + static_cast<std::ptrdiff_t>(zip.localHeaderPositions[1] + 40));
  std::vector<uint8_t> installer = ::tolmera::testing::MinimalPeImage(2048);
  const auto container = ::tolmera::testing::OneFileContainer(
      "app.zip", test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.localHeaderPositions[2] + 1] = 'X'; }));
  installer.insert(installer.end(), container.begin(), container.end());
  // Marks a single-file archive as disk 2 of a set.
  const auto badVolumes = test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) {
    b[zip.endRecordPosition + 4] = 2;  // number of this disk
    b[zip.endRecordPosition + 6] = 2;  // the directory's disk
  });
  const struct {
    const char* what;
    const char* file;
    std::vector<uint8_t> bytes;
    std::vector<std::string> said;  // each on standard error
  } cases[] = {
      {"cut inside its second entry", "cut.zip", cutInsideB,
       {"b.txt: Invalid size or check sum of file or unsupported compression format - Native error: 00008 (truncated)\n",
        "cut.zip: no end record after the entries: the archive is cut short or damaged"}},
      {"an installer whose last local header is damaged", "Setup.exe", installer,
       {"c.txt: Invalid size or check sum of file or unsupported compression format - Native error: 00008 "
        "(missing: no local header where the central directory puts it)\n"}},
      {"volume numbers of a set in a single file", "volumes.zip", badVolumes, {"Native error: 00045"}},
      // Methods of other tools (7-Zip, Python) that the engine does not decode.
      {"a BZip2 entry", "bzip2.zip", ZipOf({{.name = "m.bin", .data = test::Bytes("BZh9"), .method = 12}}),
       {"m.bin: Invalid size or check sum of file or unsupported compression format - Native error: 00008 "
        "(method BZip2 is not supported)\n"}},
      {"an entry of an unknown method", "shrunk.zip", ZipOf({{.name = "m.bin", .data = test::Bytes("x"), .method = 1}}),
       {"m.bin: Invalid size or check sum of file or unsupported compression format - Native error: 00008 "
        "(method Unk:1 is not supported)\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write(c.file, c.bytes);
    const auto tested = RunTool({"-t", Arg(dir.native() / c.file)});
    // Every kind of damage ends with the entries-failed status, never with exit 0 or the status of
    // a stopped run.
    EXPECT_EQ(tested.status, kExitEntriesFailed) << tested.err;
    for (const auto& text : c.said) EXPECT_NE(tested.err.find(text), std::string::npos) << tested.err;
  }
}

// An executable that is not one of our installers is one plain archive too:
// a file of the same name with the extension ".ZIP" beside it is never read
// in its place.
TEST(DamagedArchive, AnExecutableWithoutAnArchiveNeverReadsASibling) {
  TempDir dir;
  dir.Write("tool.exe", ::tolmera::testing::MinimalPeImage(4096));
  // A readable archive with the executable's base name and a ".ZIP" extension, placed beside it.
  dir.Write("tool.ZIP", ZipOf({{.name = "planted.txt", .data = test::Bytes("planted")}}));
  const auto listed = RunTool({"-l", Arg(dir.native() / "tool.exe")});
  EXPECT_EQ(listed.status, kExitArchiveUnreadable);
  // The executable alone decides: it is unreadable, the engine gives its code, and no name from
  // the sibling appears in the listing.
  EXPECT_NE(listed.err.find("Native error: 00035"), std::string::npos) << listed.err;
  EXPECT_EQ(listed.out.find("planted"), std::string::npos) << listed.out;
}

TEST(StopsNotChosen, AVolumeThatCannotBeFoundIsAFailureNot80) {
  // The end record says the archive is the second disk of a set: the first
  // one is asked for, and nobody is there to answer.
  TempDir dir;
  std::vector<uint8_t> bytes = ZipOf({{.name = "a.txt", .data = test::Bytes("a")},
                                      {.name = "b.txt", .data = test::Bytes("b")}});
  // 22 is the length of an end record with no comment, which this test takes to be at the end of
  // ZipOf's output.
  const size_t end = bytes.size() - 22;
  bytes[end + 4] = 1;  // number of this disk
  bytes[end + 6] = 1;  // disk of the central directory
  dir.Write("set.zip", bytes);
  const auto result = RunTool({"-d", Arg(dir.native() / "out"), Arg(dir.native() / "set.zip")});
  // With nobody to answer, the request for the first disk cannot be met. The run ends with entries
  // failed rather than the aborted status of a stop the user chose.
  EXPECT_EQ(result.status, kExitEntriesFailed) << result.err;
  EXPECT_NE(result.err.find("1 entry not done"), std::string::npos) << result.err;
}

#ifndef _WIN32
// The platform's file calls fail through its fault seam, as a full disk or a
// folder without permission would make them fail.
struct FaultAt {
  platform::FileCall call;
  // Post-decremented at each call of the chosen kind: 0 faults the first such call and 2 the
  // third. Calls of other kinds pass without counting.
  int countdown;  // calls of that kind to let through first
  int signal = 0;  // raised at that call instead of failing it
};
FaultAt faultAt;

platform::FileFault FailOrSignal(platform::FileCall call) {
  // Lets every call through unless it is of the chosen kind and its countdown has just reached
  // zero.
  if (call != faultAt.call || faultAt.countdown-- != 0) return platform::FileFault::kNone;
  if (faultAt.signal == 0) return platform::FileFault::kFail;
  // The call itself goes ahead after the signal is raised; what follows depends on the tool's
  // handling of the signal.
  std::raise(faultAt.signal);
  return platform::FileFault::kNone;
}

class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> large(300000);
    // The same formula as the installer data, so a.txt comes first and is the large entry, while
    // b.txt and c.txt are tiny.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    dir.Write("three.zip", ZipOf({{.name = "a.txt", .data = large},
                                  {.name = "b.txt", .data = test::Bytes("b")},
                                  {.name = "c.txt", .data = test::Bytes("c")}}));
    // Installed for every test of this fixture and removed in TearDown, so file calls in other
    // tests are never failed.
    platform::SetFileFaultHook(FailOrSignal);
  }
  void TearDown() override { platform::SetFileFaultHook(nullptr); }
  tool_test::ToolResult Extract() { return RunTool({"-d", Arg(dir.native() / "out"), Arg(dir.native() / "three.zip")}); }
  TempDir dir;
};

TEST_F(FileFaults, ErrorLinesCarryTheSystemsReason) {
  // Only the first create, a.txt's, fails. The later entries are still created, as c.txt shows.
  faultAt = {platform::FileCall::kCreate, 0};  // a.txt cannot be created
  const auto denied = Extract();
  EXPECT_EQ(denied.status, kExitEntriesFailed);
  EXPECT_NE(denied.err.find("a.txt: Cannot create file"), std::string::npos) << denied.err;
  EXPECT_NE(denied.err.find("Permission denied"), std::string::npos) << denied.err;
  EXPECT_TRUE(fs::exists(dir.native() / "out" / "c.txt"));
}

TEST_F(FileFaults, AFullDiskStopsTheRunAndSaysWhatWasNotDone) {
  // The first write fails. The run stops there and counts a.txt as failed and b.txt and c.txt as
  // not done.
  faultAt = {platform::FileCall::kWrite, 0};
  const auto full = Extract();
  EXPECT_EQ(full.status, kExitEntriesFailed);
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("1 entry failed, 2 entries not done"), std::string::npos) << full.err;
  // Either nothing is left in the destination or at least no a.txt.
  EXPECT_TRUE(TreeOf(dir.native() / "out").empty() || !fs::exists(dir.native() / "out" / "a.txt"));
}

TEST_F(FileFaults, TerminationAndHangUpStopLikeCtrlC) {
  // Each signal must end the run in the same way as Ctrl+C: aborted status, no partial a.txt, and
  // all three entries reported as not done.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    fs::remove_all(dir.native() / "out");
    faultAt = {platform::FileCall::kWrite, 0, signal};  // during a.txt's first write
    const auto stopped = Extract();
    EXPECT_EQ(stopped.status, kExitAborted) << stopped.err;
    EXPECT_FALSE(fs::exists(dir.native() / "out" / "a.txt")) << "a partial file under its final name";
    EXPECT_NE(stopped.err.find("3 entries not done"), std::string::npos) << stopped.err;
  }
}
#endif

TEST(UnsafeNames, AreRefusedAndNothingLandsOutsideTheFolder) {
  TempDir dir;
  // The entry named with "../" must be refused while fine.txt beside it is still written.
  dir.Write("evil.zip", ZipOf({{.name = "../evil.txt", .data = test::Bytes("x")},
                               {.name = "fine.txt", .data = test::Bytes("fine")}}));
  const auto result = RunTool({"-d", Arg(dir.native() / "out"), Arg(dir.native() / "evil.zip")});
  EXPECT_EQ(result.status, kExitEntriesFailed);
  EXPECT_TRUE(result.err.starts_with("tolmera-unzip: ../evil.txt: ")) << result.err;
  // Nothing reached the folder above the destination.
  EXPECT_FALSE(dir.Exists("evil.txt"));
  EXPECT_EQ(Text(dir.native() / "out" / "fine.txt"), "fine");
}

}  // namespace
}  // namespace tolmera::unzip
