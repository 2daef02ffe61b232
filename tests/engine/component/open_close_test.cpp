// Opening and closing: the file mode Open chooses, new archives, AfterOpen,
// the errors of the component's own raises, memory archives, and the
// spanning-mode guard.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/catalogue/dir_manager.h"
#include "engine/component/zip_archiver.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "tests/engine/component/component_test_support.h"

namespace tolmera::engine {
namespace {

using component_test::ArchiveOf;
using component_test::EntryNames;
using component_test::ErrorOf;
using testing::TempDir;
namespace FileMode = platform::FileMode;

// Counts AfterOpen calls and checks in each that the archive is already open when it fires.
class OpenClose : public ::testing::Test {
 protected:
  OpenClose() {
    zip.AfterOpen = [this](TZFBaseArchiver& sender) {
      EXPECT_EQ(&sender, &zip);
      EXPECT_TRUE(sender.IsOpen()) << "AfterOpen comes once the archive is open";
      ++opened;
    };
  }
  // The path as error messages show it, for building expected message texts.
  std::string Display(const std::string& name) {
    return platform::Utf16ToUtf8(platform::DisplayPath(dir.Path(name)));
  }

  TempDir dir;
  TZipArchiver zip{u"ZipArchiver1"};
  int opened = 0;
};

// A writable file opens with mode 0x0022; Close drops the catalogue's manager and leaves the
// file's bytes as they were.
TEST_F(OpenClose, WritableArchiveOpensReadWriteDenyWrite) {
  dir.Write("a.zip", ArchiveOf({"one.txt", "two/three.txt"}));
  zip.FileName = dir.Path("a.zip");
  zip.Open();
  EXPECT_EQ(zip.OpenMode(), 0x0022);
  EXPECT_EQ(zip.SpanningMode(), smNone);
  EXPECT_EQ(EntryNames(zip), (std::vector<std::string>{"one.txt", "two/three.txt"}));
  EXPECT_EQ(opened, 1);
  zip.Close();
  EXPECT_FALSE(zip.IsOpen());
  EXPECT_EQ(zip.DirManager(), nullptr);
  EXPECT_EQ(dir.Read("a.zip"), ArchiveOf({"one.txt", "two/three.txt"})) << "reading leaves the file alone";
}

// A read-only file opens with 0x0040; the probe below skips the test when this user can open it
// for writing anyway.
TEST_F(OpenClose, ReadOnlyArchiveOpensReadOnlyDenyNone) {
  dir.Write("ro.zip", ArchiveOf({"one.txt"}));
  std::filesystem::permissions(dir.native() / "ro.zip", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
  try {
    platform::FileStream writable(dir.Path("ro.zip"), FileMode::OpenReadWrite);
    GTEST_SKIP() << "this user may write read-only files (root on POSIX)";
  } catch (const EStreamError&) {
  }
  zip.FileName = dir.Path("ro.zip");
  zip.Open();
  EXPECT_EQ(zip.OpenMode(), 0x0040);
  EXPECT_EQ(EntryNames(zip), std::vector<std::string>{"one.txt"});
  zip.Close();
  std::filesystem::permissions(dir.native() / "ro.zip", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

TEST_F(OpenClose, RunningExecutableOpensReadOnly) {
  // The installer reads its own executable while it runs, which no one may
  // write to: the test program stands in for it. Whether its bytes hold an
  // archive does not matter here, only the mode chosen.
  zip.FileName = platform::OwnExecutablePath();
  zip.TreatAsSingleVolume = true;
  // The executable need not hold an archive, so Open may throw; only the mode it chose is checked.
  try {
    zip.Open();
  } catch (const EZFException&) {
  }
  EXPECT_EQ(zip.OpenMode(), 0x0040);
  zip.Close();
}

// A missing file is opened with FileMode::Create; Close writes the 22-byte end record of an
// archive with no entries: its signature followed by 18 zero bytes.
TEST_F(OpenClose, MissingFileIsCreatedAndCloseLeavesAnEmptyArchive) {
  zip.FileName = dir.Path("new.zip");
  zip.Open();
  EXPECT_EQ(zip.OpenMode(), FileMode::Create);
  EXPECT_TRUE(zip.IsOpen());
  EXPECT_EQ(opened, 1);
  zip.Close();
  const std::vector<uint8_t> endRecord = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(dir.Read("new.zip"), endRecord);

  // The file now exists, so this Open chooses 0x0022 instead of Create.
  zip.Open();  // and the empty archive opens again
  EXPECT_EQ(zip.OpenMode(), 0x0022);
  EXPECT_TRUE(EntryNames(zip).empty());
  EXPECT_EQ(opened, 2);
}

// A second Open without Close closes the first archive, and AfterOpen fires for each open.
TEST_F(OpenClose, OpenClosesThePreviousArchiveFirst) {
  dir.Write("a.zip", ArchiveOf({"a"}));
  dir.Write("b.zip", ArchiveOf({"b"}));
  zip.FileName = dir.Path("a.zip");
  zip.Open();
  zip.FileName = dir.Path("b.zip");
  zip.Open();
  EXPECT_EQ(EntryNames(zip), std::vector<std::string>{"b"});
  EXPECT_EQ(opened, 2);
}

// Each case runs on a fresh component so one failure cannot affect the next; the messages carry
// the component's name. A blank name gives native 9 when Open chooses the mode and 10 when a mode
// is passed, and no failed open creates a file.
TEST_F(OpenClose, ErrorsOfTheComponentCarryItsName) {
  dir.Write("a.zip", ArchiveOf({"a"}));
  dir.Write("junk.zip", test::Bytes("no archive here, no end record either"));
  dir.Write("stub.exe", std::vector<uint8_t>(70000, 'M'));
  struct Case {
    const char* what;
    std::function<void(TZipArchiver&)> act;  // on a fresh component named ZipArchiver1
    std::string message;
  };
  const Case cases[] = {
      {"open without mode, name ends in a backslash",
       [&](TZipArchiver& z) {
         z.FileName = dir.Path() + u"\\";
         z.Open();
       },
       "ZipArchiver1: File name is blank. Specify appropriate file name - Native error: 00009"},
      {"open with a mode, empty name", [&](TZipArchiver& z) { z.Open(0x0040); },
       "ZipArchiver1: File name is blank. Specify appropriate file name - Native error: 00010"},
      {"missing file, mode other than create",
       [&](TZipArchiver& z) {
         z.FileName = dir.Path("missing.zip");
         z.Open(0x0040);
       },
       "ZipArchiver1: File \"" + Display("missing.zip") + "\" not found - Native error: 00012"},
      {"in memory with a mode other than create",
       [&](TZipArchiver& z) {
         z.FileName = dir.Path("a.zip");
         z.SetInMemory(true);
         z.Open(0x0022);
       },
       "ZipArchiver1: In-memory archive can be created only - Native error: 00028"},
      {"search while nothing is open",
       [&](TZipArchiver& z) {
         TZFArchiveItem item;
         z.FindFirstEntry(u"*.*", item, 10431, u"");
       },
       "ZipArchiver1: Archive is not open - Native error: 00013"},
      {"a run while nothing is open", [&](TZipArchiver& z) { z.CheckReadyForRun(); },
       "ZipArchiver1: Archive is not open - Native error: 00013"},
      {"self-extractor stub larger than the first volume of a new spanned set",
       [&](TZipArchiver& z) {
         z.SFXStub = dir.Path("stub.exe");
         z.SetSpanningMode(smSpanning);
         z.SpanningOptions.VolumeSize = vsCustom;
         z.SpanningOptions.SetCustomVolumeSize(65536);
         z.FileName = dir.Path("spanned.zip");
         z.Open(FileMode::Create);
       },
       "ZipArchiver1: Cannot place SFX stub on volume. Volume size limit is too small - Native error: 00047"},
      {"no end record while damaged archives are refused",
       [&](TZipArchiver& z) {
         z.FileName = dir.Path("junk.zip");
         z.AcceptDamagedArchives = false;
         z.Open();
       },
       "ZipArchiver1: Archive is damaged. Open failed - Native error: 00048"},
  };
  for (const Case& c : cases) {
    TZipArchiver z(u"ZipArchiver1");
    int afterOpen = 0;
    z.AfterOpen = [&](TZFBaseArchiver&) { ++afterOpen; };
    EXPECT_EQ(ErrorOf([&] { c.act(z); }), c.message) << c.what;
    EXPECT_FALSE(z.IsOpen()) << c.what;
    EXPECT_EQ(afterOpen, 0) << c.what << ": AfterOpen never fires for a failed open";
  }
  EXPECT_FALSE(dir.Exists("missing.zip") || dir.Exists("spanned.zip")) << "nothing was created";

  zip.FileName = dir.Path("a.zip");
  zip.Open();
  // A nonzero UpdateLevel makes CheckReadyForRun refuse with native 26.
  zip.UpdateLevel = 1;
  EXPECT_EQ(ErrorOf([&] { zip.CheckReadyForRun(); }),
            "ZipArchiver1: Cannot proceed when update is not ended. Preceding EndUpdate call is required. - Native "
            "error: 00026");

  // A component constructed without a name raises the message with no prefix.
  TZipArchiver nameless;
  EXPECT_EQ(ErrorOf([&] { nameless.Open(); }),
            "File name is blank. Specify appropriate file name - Native error: 00009");
}

// Errors raised by the catalogue lack the name prefix; after the failed open the stream stays held
// until Close, and only then can the file be removed.
TEST_F(OpenClose, FailedOpenKeepsTheStreamUntilClose) {
  dir.Write("junk.zip", test::Bytes("no archive"));
  zip.FileName = dir.Path("junk.zip");
  EXPECT_EQ(ErrorOf([&] { zip.Open(); }), "Invalid archive file. - Native error: 00035")
      << "the catalogue's own raises carry no name";
  EXPECT_FALSE(zip.IsOpen());
  EXPECT_NE(zip.ArchiveFile(), nullptr);
  zip.Close();
  EXPECT_EQ(zip.ArchiveFile(), nullptr);
  EXPECT_TRUE(platform::RemoveFile(dir.Path("junk.zip"))) << "the file is free again";
}

// The refusal is a plain Exception, not an EZFException; once closed, the mode can change.
TEST_F(OpenClose, SpanningModeCannotChangeWhileOpen) {
  zip.SetSpanningMode(smSplitting);
  zip.FileName = dir.Path("n.zip");
  zip.Open(FileMode::Create);
  try {
    zip.SetSpanningMode(smNone);
    FAIL() << "no exception";
  } catch (const EZFException&) {
    FAIL() << "a plain exception, not the engine's";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Cannot set spanning mode on open archive");
  }
  zip.Close();
  zip.SetSpanningMode(smNone);
  EXPECT_EQ(zip.SpanningMode(), smNone);
}

// Switching into memory while open reopens as an empty Create-mode memory archive and leaves the
// file alone; switching back writes the empty memory archive, 22 bytes, over the file and reopens
// it with 0x0022. AfterOpen fires three times: the first open, each switch.
TEST_F(OpenClose, InMemorySwitchingDropsTheFileEntriesAndWritesTheMemoryArchiveBack) {
  dir.Write("a.zip", ArchiveOf({"one.txt", "two.txt"}));
  zip.FileName = dir.Path("a.zip");
  zip.Open();
  zip.SetInMemory(true);
  EXPECT_TRUE(zip.InMemory());
  EXPECT_TRUE(zip.IsOpen());
  EXPECT_EQ(zip.OpenMode(), FileMode::Create);
  EXPECT_TRUE(EntryNames(zip).empty()) << "the file's entries are not carried over";
  EXPECT_EQ(dir.Read("a.zip").size(), ArchiveOf({"one.txt", "two.txt"}).size()) << "the file is untouched";

  zip.SetInMemory(false);
  EXPECT_FALSE(zip.InMemory());
  EXPECT_TRUE(zip.IsOpen());
  EXPECT_EQ(zip.OpenMode(), 0x0022);
  EXPECT_EQ(dir.Read("a.zip").size(), 22u) << "the empty memory archive replaced the file";
  EXPECT_TRUE(EntryNames(zip).empty());
  EXPECT_EQ(opened, 3);
}

// Leaving memory mode with no FileName fails with native 29 and leaves the archive open in memory.
TEST_F(OpenClose, LeavingMemoryModeWithoutAFileNameIsNative29) {
  zip.SetInMemory(true);
  zip.Open();
  EXPECT_EQ(zip.OpenMode(), FileMode::Create);
  EXPECT_EQ(ErrorOf([&] { zip.SetInMemory(false); }),
            "ZipArchiver1: File name is blank. Specify appropriate file name - Native error: 00029");
  EXPECT_TRUE(zip.InMemory());
  EXPECT_TRUE(zip.IsOpen());
}

// While closed, SetInMemory opens nothing, so AfterOpen never fires.
TEST_F(OpenClose, InMemoryWhileClosedOnlyStoresTheValue) {
  zip.SetInMemory(true);
  EXPECT_TRUE(zip.InMemory());
  EXPECT_FALSE(zip.IsOpen());
  EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace tolmera::engine
