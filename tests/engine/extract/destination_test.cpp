// Each entry's destination: overwrite modes and times, read-only files,
// attributes and times on disk, folders, refused names, and the old file
// kept until its replacement is complete.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#endif

#include "engine/extract/extract_entries.h"
#include "engine/format/dos_date_time.h"
#include "platform/file_metadata.h"
#include "platform/file_size_limit.h"
#include "platform/file_stream.h"
#include "tests/engine/extract/extract_test_support.h"

namespace tolmera::engine::extract_test {
namespace {

using test::Bytes;
using Lines = std::vector<std::string>;

TZFDosDateTime Dos(int year, int month, int day, int hour, int minute, int second) {
  return EncodeDosDateTime({year, month, day, hour, minute, second});
}

ZipEntrySpec At(ZipEntrySpec entry, TZFDosDateTime stamp) {
  entry.dosDate = stamp.Date;
  entry.dosTime = stamp.Time;
  return entry;
}

class DestinationTest : public ExtractTest {
 protected:
  void TearDown() override {
    // Read-only files would outlive the folder's removal on Windows.
    for (const auto& item : std::filesystem::recursive_directory_iterator(out.native())) {
      platform::SetFileAttributesOf(Path(item.path()), 0);
    }
  }
  std::u16string Path(const std::filesystem::path& native) const {
    const std::u8string utf8 = native.u8string();
    return platform::FromNativePath(std::string(utf8.begin(), utf8.end()));
  }
  bool IsReadOnly(const std::string& name) const {
    uint32_t attributes = 0;
    return platform::GetFileAttributesOf(out.Path(name), attributes) &&
           (attributes & platform::FileAttribute::ReadOnly) != 0;
  }
  // No spare file of a replacement was left behind.
  void ExpectNoSpareFiles() const {
    for (const std::string& name : FilesInDestination()) EXPECT_EQ(name.find(".~tz"), std::string::npos) << name;
  }
  // With the folder "out" of the destination leading to `elsewhere` and "in"
  // to the destination's own folder "real": the entries under "out" fail
  // with native 19 and nothing lands elsewhere; the one under "in" is written.
  void ExpectOnlyTheLinkLeadingOutsideRefused(const testing::TempDir& elsewhere) {
    Open({.entries = {StoredEntry("out/a.txt", Bytes("a")), StoredEntry("out/deeper/b.txt", Bytes("b")),
                      StoredEntry("in/c.txt", Bytes("c"))}});
    trace.Attach(zip, {"failure"});
    ExtractAll();
    EXPECT_EQ(trace.lines, (Lines{"failure out\\a.txt 19", "failure out\\deeper\\b.txt 19"}));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.native()));
    EXPECT_EQ(out.Read("real/c.txt"), Bytes("c")) << "a link that stays inside the destination is a folder like any";
  }
  EventTrace trace;
};

// --- Overwrite modes ---

enum class EntryAge { kOlder, kSame, kNewer, kAfter2044 };

struct OverwriteCase {
  const char* name;
  TZFOverwriteMode mode;
  EntryAge age;
  bool replaced;
};

const OverwriteCase kOverwriteCases[] = {
    {"AlwaysOlder", omAlways, EntryAge::kOlder, true},   {"NeverNewer", omNever, EntryAge::kNewer, false},
    {"IfNewerNewer", omIfNewer, EntryAge::kNewer, true}, {"IfNewerSame", omIfNewer, EntryAge::kSame, false},
    {"IfNewerOlder", omIfNewer, EntryAge::kOlder, false}, {"IfOlderOlder", omIfOlder, EntryAge::kOlder, true},
    {"IfOlderSame", omIfOlder, EntryAge::kSame, false},  {"IfOlderNewer", omIfOlder, EntryAge::kNewer, false},
    {"PromptLeftAlone", omPrompt, EntryAge::kNewer, false},
    // The packed stamp's top bit is set from 2044 on: still newer than 2020.
    {"IfNewerAfter2044", omIfNewer, EntryAge::kAfter2044, true},
    {"IfOlderAfter2044", omIfOlder, EntryAge::kAfter2044, false},
};

class OverwriteCases : public DestinationTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteCases, ReplaceOrKeep) {
  const OverwriteCase& c = GetParam();
  const TZFDosDateTime entryTime = c.age == EntryAge::kOlder  ? Dos(2019, 6, 1, 8, 0, 0)
                                   : c.age == EntryAge::kSame   ? Dos(2020, 1, 1, 12, 0, 0)
                                   : c.age == EntryAge::kNewer  ? Dos(2022, 6, 1, 8, 0, 0)
                                                                : Dos(2050, 3, 1, 8, 0, 0);
  Open({.entries = {At(StoredEntry("a.txt", Bytes("new")), entryTime)}});
  out.Write("a.txt", Bytes("old"));
  ASSERT_TRUE(platform::FileStream(out.Path("a.txt"), platform::FileMode::OpenWrite).SetLastWriteTime({2020, 1, 1, 12, 0, 0}));
  zip.Options.OverwriteMode = c.mode;
  trace.Attach(zip, {"overwrite"});  // leaves Confirm False
  ExtractAll();
  EXPECT_EQ(Destination("a.txt"), Bytes(c.replaced ? "new" : "old"));
  EXPECT_EQ(zip.KeptFlag, !c.replaced) << "the run tells a kept file from a written one";
  EXPECT_EQ(trace.lines.size(), c.mode == omPrompt ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, OverwriteCases, ::testing::ValuesIn(kOverwriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestinationTest, DefaultOverwriteQuestionsToAllChangeTheMode) {
  struct Case {
    TZFOverwriteAnswer answer;
    const char* content;
    TZFOverwriteMode modeAfter;
  };
  for (const Case& c : {Case{oaYesToAll, "new", omAlways}, Case{oaNoToAll, "old", omNever}}) {
    Open({.entries = {StoredEntry("a.txt", Bytes("new")), StoredEntry("b.txt", Bytes("new"))}});
    out.Write("a.txt", Bytes("old"));
    out.Write("b.txt", Bytes("old"));
    zip.Options.OverwriteMode = omPrompt;
    prompts.asked = 0;
    prompts.overwrite = c.answer;
    ExtractAll();
    EXPECT_EQ(prompts.asked, 1) << "the second file follows the changed mode";
    EXPECT_EQ(Destination("b.txt"), Bytes(c.content));
    EXPECT_EQ(zip.Options.OverwriteMode, c.modeAfter);
    zip.Close();
  }
}

TEST_F(DestinationTest, ConfirmOverwriteHandlerMayRedirectTheFile) {
  Open({.entries = {StoredEntry("a.txt", Bytes("new"))}});
  out.Write("a.txt", Bytes("old"));
  out.Write("b.txt", Bytes("other"));
  zip.Options.OverwriteMode = omPrompt;
  zip.OnConfirmOverwrite = [this](TZFBaseArchiver&, const std::u16string&, std::u16string& dest, bool& confirm) {
    dest = out.Path("b.txt");
    confirm = true;
  };
  ExtractAll();
  EXPECT_EQ(Destination("a.txt"), Bytes("old"));
  EXPECT_EQ(Destination("b.txt"), Bytes("new"));
}

// --- Read-only files, attributes and times ---

TEST_F(DestinationTest, ReadOnlyFileStaysUnlessReplaceReadOnly) {
  for (const bool replace : {false, true}) {
    Open({.entries = {StoredEntry("a.txt", Bytes("new"))}});
    out.Write("a.txt", Bytes("old"));
    ASSERT_TRUE(platform::SetFileAttributesOf(out.Path("a.txt"), platform::FileAttribute::ReadOnly));
    zip.Options.ReplaceReadOnly = replace;
    zip.Options.OverwriteMode = omPrompt;
    prompts.overwrite = oaYes;
    prompts.asked = 0;
    ExtractAll();
    EXPECT_EQ(Destination("a.txt"), Bytes(replace ? "new" : "old"));
    EXPECT_EQ(prompts.asked, replace ? 1 : 0) << "a kept read-only file raises no question";
    EXPECT_EQ(IsReadOnly("a.txt"), !replace) << "the new file has the entry's attributes";
    ExpectNoSpareFiles();
    platform::SetFileAttributesOf(out.Path("a.txt"), 0);
    zip.Close();
  }
}

TEST_F(DestinationTest, FileGetsTheEntryTimeAndAttributes) {
  Open({.entries = {At({.name = "ro.txt", .data = Bytes("r"), .externalAttributes = 0x21}, Dos(2021, 3, 4, 5, 6, 8)),
                    At({.name = "h.txt", .data = Bytes("h"), .externalAttributes = 0x22}, Dos(1999, 12, 31, 23, 59, 58)),
                    At(StoredEntry("bad-time.txt", Bytes("b")), {0, 0})}});
  ExtractAll();
  platform::LocalDateTime time;
  ASSERT_TRUE(platform::GetLastWriteTime(out.Path("ro.txt"), time));
  EXPECT_EQ(time, (platform::LocalDateTime{2021, 3, 4, 5, 6, 8}));
  ASSERT_TRUE(platform::GetLastWriteTime(out.Path("h.txt"), time));
  EXPECT_EQ(time, (platform::LocalDateTime{1999, 12, 31, 23, 59, 58}));
  EXPECT_TRUE(IsReadOnly("ro.txt"));
  EXPECT_FALSE(IsReadOnly("h.txt"));
  EXPECT_EQ(Destination("bad-time.txt"), Bytes("b")) << "an impossible time is no error";
#ifdef _WIN32
  uint32_t attributes = 0;
  ASSERT_TRUE(platform::GetFileAttributesOf(out.Path("h.txt"), attributes));
  EXPECT_EQ(attributes & 0x27u, 0x22u);
#endif
}

TEST_F(DestinationTest, SetAttributesOffLeavesTheNewFileAlone) {
  Open({.entries = {{.name = "ro.txt", .data = Bytes("r"), .externalAttributes = 0x21}}});
  zip.Options.SetAttributes = false;
  ExtractAll();
  EXPECT_FALSE(IsReadOnly("ro.txt"));
}

TEST_F(DestinationTest, ExtractFileHandlerChangesNameAndAttributes) {
  Open({.entries = {StoredEntry("dir/a.txt", Bytes("a"))}});
  zip.OnExtractFile = [](TZFBaseArchiver&, std::u16string& name, uint32_t& attributes, const std::string&) {
    name = u"other\\b.txt";
    attributes = 0x21;
  };
  ExtractAll();
  EXPECT_EQ(FilesInDestination(), Lines{"other/b.txt"});
  EXPECT_TRUE(IsReadOnly("other/b.txt"));
}

TEST_F(DestinationTest, RemovableDriveIsAskedAboutOncePerFolderAndOnlyWithFlushBuffers) {
  for (const bool flush : {true, false}) {
    Open({.entries = {StoredEntry("a/1", Bytes("1")), StoredEntry("a/2", Bytes("2")), StoredEntry("b/3", Bytes("3"))}});
    std::vector<std::string> asked;
    zip.RemovableDriveQuery = [&asked](const std::u16string& path) {
      asked.push_back(Narrow(path.substr(path.find_last_of(u'\\') - 1)));
      return true;
    };
    zip.Options.FlushBuffers = flush;
    ExtractAll();
    EXPECT_EQ(asked, (flush ? Lines{"a\\1", "b\\3"} : Lines{}));
    EXPECT_EQ(FilesInDestination().size(), 3u);
    zip.Close();
  }
}

// --- Folders ---

// Folder entries named with and without a closing slash (the attribute
// alone marks the second kind, as Windows tools write them).
TEST_F(DestinationTest, FoldersAreMadeOrDropped) {
  for (const bool createDirs : {true, false}) {
    Open({.entries = {StoredEntry("a/b/c.txt", Bytes("c")), FolderEntry("e/"), FolderEntry("f"), FolderEntry("g/h")}});
    zip.Options.CreateDirs = createDirs;
    ExtractAll();
    EXPECT_EQ(FilesInDestination(), Lines{createDirs ? "a/b/c.txt" : "c.txt"});
    for (const char* folder : {"e", "f", "g/h"}) {
      EXPECT_EQ(std::filesystem::is_directory(out.native() / folder), createDirs) << folder;
    }
    zip.Close();
    std::filesystem::remove_all(out.native());
    std::filesystem::create_directories(out.native());
  }
}

TEST_F(DestinationTest, FolderRemovedDuringTheRunIsMadeAgain) {
  Open({.entries = {StoredEntry("d/1.txt", Bytes("1")), StoredEntry("d/2.txt", Bytes("2"))}});
  zip.OnFileProgress = [this](TZFBaseArchiver&, const std::u16string& name, double, TZFProcessOperation,
                              TZFProgressPhase phase, bool&) {
    if (phase == ppEnd && name == u"d\\1.txt") std::filesystem::remove_all(out.native() / "d");
  };
  trace.Attach(zip, {"failure"});
  ExtractAll();
  EXPECT_TRUE(trace.lines.empty());
  EXPECT_EQ(FilesInDestination(), Lines{"d/2.txt"});
}

// A name with a leading slash (an absolute path of a Unix tool) lands under
// the base folder too, with its separator doubled behind the base.
TEST_F(DestinationTest, MissingBaseFolderIsCreatedWithItsParents) {
  for (const char* name : {"a.txt", "/b/a.txt"}) {
    Open({.entries = {StoredEntry(name, Bytes("a"))}});
    zip.BaseDir = out.Path() + u"\\x\\y\\z";
    ExtractAll();
    EXPECT_EQ(FilesInDestination(), Lines{std::string("x/y/z/") + (name[0] == '/' ? name + 1 : name)});
    zip.Close();
    std::filesystem::remove_all(out.native() / "x");
  }
}

TEST_F(DestinationTest, FolderThatCannotBeMadeIsNative20AndAFolderInTheWayNative19) {
  Open({.entries = {StoredEntry("d/x.txt", Bytes("x")), StoredEntry("f", Bytes("f"))}});
  out.Write("d", Bytes("a file where a folder should be"));
  std::filesystem::create_directories(out.native() / "f" / "g");
  trace.Attach(zip, {"failure"});
  ExtractAll();
  EXPECT_EQ(trace.lines, (Lines{"failure d\\x.txt 20", "failure f 19"}));
}

TEST_F(DestinationTest, EmptyBaseDirMeansTheCurrentFolderOfTheFirstRun) {
  const std::u16string previous = platform::CurrentDirectory();
  Open({.entries = {StoredEntry("a.txt", Bytes("a"))}});
  zip.BaseDir.clear();
  ASSERT_TRUE(platform::ChangeCurrentDirectory(out.Path()));
  ExtractAll();
  ASSERT_TRUE(platform::ChangeCurrentDirectory(dir.Path()));
  std::filesystem::remove(out.native() / "a.txt");
  ExtractAll();
  platform::ChangeCurrentDirectory(previous);
  EXPECT_EQ(FilesInDestination(), Lines{"a.txt"}) << "DefaultDir is kept from the first run";
  EXPECT_FALSE(dir.Exists("a.txt"));
}

// --- Refused names ---

struct NameCase {
  const char* stored;
  const char* written;  // relative to the base folder; null: refused with native 19
};

const NameCase kNameCases[] = {
    {"C:evil.txt", nullptr},
    {"c:/evil.txt", nullptr},
    {"a.txt:stream", nullptr},
    {"//server/share/x.txt", nullptr},
    {"\\\\server\\share\\x.txt", nullptr},
    {"a//b.txt", nullptr},
    {"a\\\\b.txt", nullptr},
    {"../x.txt", nullptr},
    {"a/../../x.txt", nullptr},
    {"..\\x.txt", nullptr},
    {"a/.. /x.txt", nullptr},
    {"a/.../x.txt", nullptr},
    {"CON", nullptr},
    {"nul.txt", nullptr},
    {"dir/Com1.log", nullptr},
    {"LPT9", nullptr},
    {"aux .txt", nullptr},
    {"prn/x.txt", nullptr},
    {"/lead.txt", "lead.txt"},
    {"a..b.txt", "a..b.txt"},
    {"..a", "..a"},
    {"COM10.txt", "COM10.txt"},
    {"console.txt", "console.txt"},
    {"./dot.txt", "dot.txt"},
};

class NameCases : public DestinationTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameCases, RefusedOrWrittenInside) {
  const NameCase& c = GetParam();
  std::filesystem::create_directories(out.native() / "base" / "a");
  zip.BaseDir = out.Path("base");
  Open({.entries = {StoredEntry(c.stored, Bytes("data"))}});
  trace.Attach(zip, {"failure"});
  ExtractAll();
  if (c.written == nullptr) {
    std::string name = c.stored;
    std::replace(name.begin(), name.end(), '/', '\\');
    EXPECT_EQ(trace.lines, Lines{"failure " + name + " 19"});
    EXPECT_TRUE(FilesInDestination().empty());
  } else {
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(FilesInDestination(), Lines{std::string("base/") + c.written});
  }
}

INSTANTIATE_TEST_SUITE_P(Names, NameCases, ::testing::ValuesIn(kNameCases), [](const auto& info) {
  return "Case" + std::to_string(info.index);
});

TEST_F(DestinationTest, NameChangedByTheHandlerIsTheCallersDecision) {
  std::filesystem::create_directories(out.native() / "base");
  zip.BaseDir = out.Path("base");
  Open({.entries = {StoredEntry("x.txt", Bytes("data"))}});
  zip.OnExtractFile = [](TZFBaseArchiver&, std::u16string& name, uint32_t&, const std::string&) {
    name = u"..\\beside.txt";
  };
  ExtractAll();
  EXPECT_EQ(FilesInDestination(), Lines{"beside.txt"});
}

// --- The old file survives until its replacement is complete ---

struct KeepCase {
  const char* name;
  std::function<ZipEntrySpec()> entry;
  std::string cancelAt;
  std::optional<std::string> password;  // answered at the password event; empty: skip
};

const KeepCase kKeepCases[] = {
    {"Failed", [] { return ZipEntrySpec{.name = "a.txt", .data = Bytes("new"), .crc32 = 1}; }, "", {}},
    {"Skipped", [] { return TraditionalEntry("a.txt", Bytes("new"), "pw", false); }, "", std::nullopt},
    {"Cancelled", [] { return StoredEntry("a.txt", Bytes("new")); }, "file process a.txt 100", {}},
};

class KeepCases : public DestinationTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepCases, OldFileAndItsAttributesStay) {
  const KeepCase& c = GetParam();
  Open({.entries = {c.entry()}});
  out.Write("a.txt", Bytes("old"));
  ASSERT_TRUE(platform::SetFileAttributesOf(out.Path("a.txt"), platform::FileAttribute::ReadOnly));
  trace.cancelAt = c.cancelAt;
  trace.passwords = {c.password};
  trace.Attach(zip, {"file", "password", "failure"});
  ExtractAll();
  EXPECT_EQ(Destination("a.txt"), Bytes("old"));
  EXPECT_TRUE(IsReadOnly("a.txt"));
  EXPECT_EQ(FilesInDestination(), Lines{"a.txt"}) << "no spare file left";
}

INSTANTIATE_TEST_SUITE_P(Entries, KeepCases, ::testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestinationTest, ReplacementThatCannotTakeThePlaceIsNative19) {
  // While the entry decodes, a folder takes the destination's name.
  Open({.entries = {StoredEntry("a.txt", Bytes("new"))}});
  out.Write("a.txt", Bytes("old"));
  zip.OnFileProgress = [this](TZFBaseArchiver&, const std::u16string&, double, TZFProcessOperation,
                              TZFProgressPhase phase, bool&) {
    if (phase != ppProcess) return;
    std::filesystem::remove(out.native() / "a.txt");
    std::filesystem::create_directories(out.native() / "a.txt");
    out.Write("a.txt/inside", Bytes("i"));
  };
  trace.Attach(zip, {"failure"});
  ExtractAll();
  EXPECT_EQ(trace.lines, Lines{"failure a.txt 19"});
  EXPECT_EQ(FilesInDestination(), Lines{"a.txt/inside"});
}

TEST_F(DestinationTest, GivenUpWriteFailsTheEntryAndKeepsTheOldFile) {
  Open({.entries = {StoredEntry("a.txt", NoiseBytes(5000)), StoredEntry("b.txt", NoiseBytes(5000))}});
  out.Write("a.txt", Bytes("old"));
  trace.cancelAt = "diskfull 0";  // give the write up, as the default answer does
  trace.Attach(zip, {"failure", "diskfull"});
  {
    platform::ScopedFileSizeLimit limit(1000);
    if (!limit.Active()) GTEST_SKIP() << "no file size limit on this system";
    ExtractAll();
  }
  // Giving the write up also cancels the run.
  EXPECT_EQ(trace.lines, (Lines{"diskfull 0", "failure a.txt 46"}));
  EXPECT_EQ(FilesInDestination(), Lines{"a.txt"});
  EXPECT_EQ(Destination("a.txt"), Bytes("old"));
}

TEST_F(DestinationTest, FileHeldOpenByAnotherHandle) {
  Open({.entries = {StoredEntry("a.txt", Bytes("new"))}});
  out.Write("a.txt", Bytes("old"));
  trace.Attach(zip, {"failure"});
  {
    platform::FileStream holder(out.Path("a.txt"), platform::FileMode::OpenRead | platform::FileMode::ShareExclusive);
    ExtractAll();
  }
#ifdef _WIN32
  EXPECT_EQ(trace.lines, Lines{"failure a.txt 19"}) << "an exclusively held file cannot be replaced";
  EXPECT_EQ(Destination("a.txt"), Bytes("old"));
#else
  EXPECT_TRUE(trace.lines.empty()) << "POSIX has no share modes";
  EXPECT_EQ(Destination("a.txt"), Bytes("new"));
#endif
  ExpectNoSpareFiles();
}

// --- Links are replaced, never written through ---

#ifndef _WIN32
TEST_F(DestinationTest, LinkAtTheDestinationNameIsReplacedNotFollowed) {
  testing::TempDir elsewhere;
  std::filesystem::create_directories(elsewhere.native() / "folder");
  Open({.entries = {StoredEntry("dangling.txt", Bytes("new")), StoredEntry("tofolder.txt", Bytes("new"))}});
  std::filesystem::create_symlink(elsewhere.native() / "outside.txt", out.native() / "dangling.txt");
  std::filesystem::create_directory_symlink(elsewhere.native() / "folder", out.native() / "tofolder.txt");
  trace.Attach(zip, {"failure"});
  ExtractAll();
  EXPECT_TRUE(trace.lines.empty());
  for (const char* name : {"dangling.txt", "tofolder.txt"}) {
    EXPECT_FALSE(std::filesystem::is_symlink(out.native() / name)) << name;
    EXPECT_EQ(Destination(name), Bytes("new")) << name;
  }
  EXPECT_FALSE(elsewhere.Exists("outside.txt"));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.native() / "folder"));
  ExpectNoSpareFiles();
}

TEST_F(DestinationTest, DanglingLinkAtTheSpareNameIsPassedOver) {
  testing::TempDir elsewhere;
  Open({.entries = {StoredEntry("a.txt", Bytes("new"))}});
  out.Write("a.txt", Bytes("old"));
  std::filesystem::create_symlink(elsewhere.native() / "stolen", out.native() / "a.txt.~tz0");
  ExtractAll();
  EXPECT_EQ(Destination("a.txt"), Bytes("new"));
  EXPECT_FALSE(elsewhere.Exists("stolen")) << "the new data went through the link";
  EXPECT_TRUE(std::filesystem::is_symlink(out.native() / "a.txt.~tz0")) << "what is not ours stays";
}

TEST_F(DestinationTest, FolderOnTheWayLeadingOutsideIsNative19) {
  testing::TempDir elsewhere;
  std::filesystem::create_directories(out.native() / "real");
  std::filesystem::create_directory_symlink(elsewhere.native(), out.native() / "out");
  std::filesystem::create_directory_symlink(out.native() / "real", out.native() / "in");
  ExpectOnlyTheLinkLeadingOutsideRefused(elsewhere);
}
#else
// Makes `link` a junction (a mount-point reparse point) to `target`; false
// when the system cannot make one.
bool MakeJunction(const std::filesystem::path& link, const std::filesystem::path& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  const std::wstring substitute = L"\\??\\" + target.wstring();
  const std::wstring print = target.wstring();
  // REPARSE_DATA_BUFFER's mount-point form: tag, data length, a reserved
  // word, then offsets and lengths (in bytes) of the two names, which follow
  // with their terminators.
  const auto bytes = [](const std::wstring& text) { return static_cast<WORD>(text.size() * sizeof(wchar_t)); };
  std::vector<uint8_t> buffer(8 + 8 + (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t), 0);
  const auto put16 = [&buffer](size_t at, WORD value) { std::memcpy(buffer.data() + at, &value, sizeof value); };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, sizeof tag);
  put16(4, static_cast<WORD>(buffer.size() - 8));
  put16(8, 0);
  put16(10, bytes(substitute));
  put16(12, static_cast<WORD>(bytes(substitute) + sizeof(wchar_t)));
  put16(14, bytes(print));
  std::memcpy(buffer.data() + 16, substitute.c_str(), bytes(substitute));
  std::memcpy(buffer.data() + 16 + bytes(substitute) + sizeof(wchar_t), print.c_str(), bytes(print));
  const HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  const BOOL made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                    nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  return made != 0;
}

TEST_F(DestinationTest, JunctionOnTheWayLeadingOutsideIsNative19) {
  testing::TempDir elsewhere;
  std::filesystem::create_directories(out.native() / "real");
  if (!MakeJunction(out.native() / "out", elsewhere.native()) ||
      !MakeJunction(out.native() / "in", out.native() / "real")) {
    GTEST_SKIP() << "the system makes no junctions";
  }
  ExpectOnlyTheLinkLeadingOutsideRefused(elsewhere);
  // The junctions go, not what they lead to.
  RemoveDirectoryW((out.native() / "out").c_str());
  RemoveDirectoryW((out.native() / "in").c_str());
}
#endif

}  // namespace
}  // namespace tolmera::engine::extract_test
