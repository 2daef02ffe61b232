// The start-up sequence on real executable files, observed through a recording view.
#include <gtest/gtest.h>


#include <chrono>

#include "container/container_builder.h"
#include "container/container_checksum.h"
#include "platform/text.h"
#include "recording_view.h"
#include "tests/container/container_test_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"
#include "wizard/language.h"
#include "wizard/startup.h"

namespace tolmera::wizard {
namespace {

using container::SharedState;
using testing::Bytes;
using testing::Concat;
using testing::TempDir;

// Gives the Windows-1251 bytes of a text, the form in which these tests expect
// state_.MissingPartsText to hold it.
std::string Cp1251(std::u16string_view text) { return platform::Utf16ToCodePage(text, platform::kCodePage1251); }

// dir_ holds the installer and its parts, while temp_ serves as the temporary folder through
// useTemp_. FormCreate fills state_ and view_, which the tests then inspect.
class FormCreateTest : public ::testing::Test {
 protected:
  // An executable: a PE image with `container` behind it, its checksum
  // recorded as the builder records it once the part chain is complete
  // (write the parts first).
  std::u16string WriteExe(const std::string& name, const std::vector<uint8_t>& container) {
    // The checksum is written after the image and container, so it covers both; for a split
    // installer, its parts must already be on disk before this call.
    dir_.Write(name, Concat({testing::MinimalPeImage(), container}));
    try {
      container::WriteContainerChecksum(dir_.Path(name));
    } catch (const std::exception&) {
      // A missing part: left unsealed, as the missing-part cases need it.
    }
    return dir_.Path(name);
  }
  // FormCreate's last argument is the pause before joining parts; 0 keeps these tests fast, while
  // the damage test passes 60000 to show that no pause happens.
  void Run(const std::u16string& exe) { FormCreate(state_, view_, exe, 0); }

  TempDir dir_;
  TempDir temp_;
  // Declared after temp_, so it is constructed once that folder exists and destroyed before the
  // folder goes.
  testing::ScopedTempFolder useTemp_{temp_};
  SharedState state_;
  testing::RecordingView view_;
};

// The title is the archive name without ".zip". HeaderPos 1024 is where the container begins,
// right after the PE image. EndDirEdit gets the folder that holds the installer, and TempFolder
// stays empty because nothing had to be joined.
TEST_F(FormCreateTest, OneFileContainerGivesTitleWelcomeTextAndState) {
  const auto exe = WriteExe("Setup.exe", testing::OneFileContainer("My App.zip", Bytes("PK-archive")));
  Run(exe);
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(view_.texts[Control::Caption], u"Установка - My App");
  EXPECT_EQ(view_.texts[Control::Label26], u"Программа установит My App\n\rна Ваш компьютер.");
  EXPECT_EQ(view_.texts[Control::Label33], u"Программа утановит  My App \n\rв следующую папку ");
  EXPECT_EQ(view_.texts[Control::EndDirEdit], dir_.Path());
  EXPECT_EQ(view_.texts[Control::LangCaption], u"Установка - My App");
  EXPECT_EQ(view_.texts[Control::LangLabel1], u"Выберите язык, который будет\n\rиспользоваться в процессе установки:");
  EXPECT_TRUE(view_.languageDialogCreated);
  EXPECT_EQ(view_.ActivePage(), Page::Welcome);
  EXPECT_FALSE(view_.terminateRequested);
  EXPECT_EQ(state_.HeaderPos, 1024);
  EXPECT_EQ(state_.ArchiveTitle, "My App");
  EXPECT_EQ(state_.ContainerPath, exe);
  EXPECT_EQ(state_.ExePath, exe);
  EXPECT_TRUE(state_.TempFolder.empty());
  EXPECT_EQ(state_.MissingPartsText, Cp1251(u"Нет всех частей архива"));
}

TEST_F(FormCreateTest, TitlesDropOnlyTheLastExtension) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"a.b.exe", u"Установка - a.b"}, {"noext", u"Установка - noext"}};
  // Only the final extension is cut, so "a.b.exe" gives "a.b", and a name without one is kept
  // whole.
  for (const auto& [name, caption] : cases) {
    // The view is reset on each pass, so the caption from the previous run cannot satisfy the
    // check.
    view_ = {};
    Run(WriteExe("Setup.exe", testing::OneFileContainer(name, Bytes("PK"))));
    EXPECT_EQ(view_.texts[Control::Caption], caption);
  }
}

// A stub with nothing behind it leaves its design texts alone: only EndDirEdit is set, no language
// dialog is created and no error is shown.
TEST_F(FormCreateTest, BareStubKeepsItsDesignTexts) {
  const auto exe = WriteExe("Setup.exe", {});
  Run(exe);
  EXPECT_EQ(view_.texts.count(Control::Caption), 0u);
  EXPECT_EQ(view_.texts.count(Control::Label26), 0u);
  EXPECT_FALSE(view_.languageDialogCreated);
  EXPECT_TRUE(state_.ContainerPath.empty());
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(view_.ActivePage(), Page::Welcome);
  EXPECT_EQ(view_.texts[Control::EndDirEdit], dir_.Path());
}

// Label26 is built from the built-in wording and the title, so changing both welcome slots has no
// effect on it.
TEST_F(FormCreateTest, WelcomeTextIsTheBuiltInWordingWhateverTheBlockSays) {
  auto block = container::RussianLanguageBlock();
  block.SetSlot(Slot::WelcomeLine1, "Other");
  block.SetSlot(Slot::WelcomeLine2, "words");
  Run(WriteExe("Setup.exe", testing::OneFileContainer("X.zip", Bytes("PK"), block)));
  EXPECT_EQ(view_.texts[Control::Label26], u"Программа установит X\n\rна Ваш компьютер.");
}

// The installer carries the first 30000 container bytes and the "@000@" trailer; Setup.000 beside
// it holds the rest. The joined copy, arh.tmp in the temporary folder, becomes both ContainerPath
// and TempFile.
TEST_F(FormCreateTest, SplitContainerIsJoinedAndBecomesTheContainerPath) {
  const auto container = testing::OneFileContainer("Split.zip", Bytes("PK-DATA-IN-TWO-PIECES"));
  // The installer holds the container up to byte 30000; the part holds the rest.
  std::vector<uint8_t> first(container.begin(), container.begin() + 30000);
  std::vector<uint8_t> rest(container.begin() + 30000, container.end());
  dir_.Write("Setup.000", rest);
  const auto exe = WriteExe("Setup.exe", testing::WithTrailer(first, "@000@"));
  Run(exe);
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_FALSE(view_.terminateRequested);
  EXPECT_EQ(view_.texts[Control::Caption], u"Установка - Split");
  EXPECT_EQ(state_.ContainerPath, state_.TempFolder + u"\\arh.tmp");
  EXPECT_EQ(state_.TempFile, state_.ContainerPath);
  auto installer = dir_.Read("Setup.exe");
  // The expected join is the installer minus its last 6 bytes, followed by the part.
  installer.resize(installer.size() - 6);
  EXPECT_EQ(temp_.Read("arh.tmp"), Concat({installer, rest}));
}

// Each installer that is not whole gets the one damage message, ends, and
// never reaches its texts; a one-file installer does so without the pause
// before joining (the pause here would be 60 s).
TEST_F(FormCreateTest, DamagedInstallersAreRefusedBeforeTheWindowShows) {
  // The 200000-byte entry makes the archive large enough for the three cuts to land in the header,
  // the archive and the trailer respectively.
  test::ZipArchiveSpec spec;
  spec.entries = {{.name = "a.txt", .data = Bytes("alpha")}, {.name = "big.bin", .data = std::vector<uint8_t>(200000, 'b')}};
  const auto whole = Concat({testing::MinimalPeImage(), testing::OneFileContainer("App.zip", test::BuildZip(spec).bytes)});
  // whole is never sealed, so the archive cut is caught only because an entry reaches past the
  // end.
  auto cut = [&](size_t keep) { return std::vector<uint8_t>(whole.begin(), whole.begin() + keep); };
  struct Case {
    const char* what;
    std::vector<uint8_t> exe;
  };
  const Case cases[] = {
      {"cut inside the header", cut(1024 + 20000)},
      {"cut inside the archive (no checksum: an entry reaches past the end)", cut(whole.size() - 100000)},
      {"cut inside the trailer", cut(whole.size() - 2)},
  };
  for (const auto& c : cases) {
    view_ = {};
    state_ = {};
    dir_.Write("Setup.exe", c.exe);
    const auto started = std::chrono::steady_clock::now();
    FormCreate(state_, view_, dir_.Path("Setup.exe"), 60000);
    // With 60000 passed as the pause, finishing in under 5 s shows that a one-file installer is
    // refused without waiting.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
    EXPECT_EQ(view_.errors, std::vector<std::u16string>{kDamagedInstallerText}) << c.what;
    EXPECT_TRUE(view_.terminateRequested) << c.what;
    EXPECT_EQ(view_.texts.count(Control::Caption), 0u) << c.what;
    EXPECT_TRUE(state_.TempFile.empty()) << c.what;
  }
}

// The first run checks that the sealed file is accepted; after one bit near the end is flipped,
// the recorded checksum no longer matches.
TEST_F(FormCreateTest, SealedInstallerWithAFlippedByteIsRefused) {
  Run(WriteExe("Setup.exe", testing::OneFileContainer("App.zip", Bytes("PK-data"))));
  EXPECT_TRUE(view_.errors.empty());
  auto bytes = dir_.Read("Setup.exe");
  bytes[bytes.size() - 8] ^= 1;
  dir_.Write("Setup.exe", bytes);
  view_ = {};
  Run(dir_.Path("Setup.exe"));
  EXPECT_EQ(view_.errors, std::vector<std::u16string>{kDamagedInstallerText});
}

// Without Setup.000, the missing-parts text goes out as a plain message rather than an error, and
// the program ends.
TEST_F(FormCreateTest, MissingPartShowsItsMessageAndEndsTheProgram) {
  const auto container = testing::OneFileContainer("Split.zip", Bytes("PK"));
  std::vector<uint8_t> first(container.begin(), container.begin() + 30000);
  Run(WriteExe("Setup.exe", testing::WithTrailer(first, "@000@")));
  EXPECT_EQ(view_.messages, std::vector<std::u16string>{u"Нет всех частей архива"});
  EXPECT_TRUE(view_.terminateRequested);
  EXPECT_TRUE(view_.errors.empty());
}

TEST_F(FormCreateTest, JoinThatFailsWithAnErrorShowsItAndEndsTheProgram) {
  const auto container = testing::OneFileContainer("Split.zip", Bytes("PK"));
  std::vector<uint8_t> first(container.begin(), container.begin() + 30000);
  const auto exe = WriteExe("Setup.exe", testing::WithTrailer(first, "@000@"));
  // With the temporary folder removed, creating arh.tmp fails, and the error shown names that
  // file.
  std::filesystem::remove_all(temp_.native());  // the temporary file cannot be created
  Run(exe);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find(u"arh.tmp"), std::u16string::npos);
  EXPECT_TRUE(view_.terminateRequested);
  // The message comes before the request to end, so the box is not closed by it.
  EXPECT_EQ(view_.calls.back(), "RequestTerminate");
}

// A default block has all slots empty, yet the texts are still built around the title with its
// spaces and \n\r, and MissingPartsText is replaced with the empty slot.
TEST(ApplyLanguage, EmptySlotsStillGiveBlanksAndBreaks) {
  SharedState state;
  state.ArchiveTitle = "Setup";
  state.MissingPartsText = "before";
  testing::RecordingView view;
  ApplyLanguage(container::TLanguageBlock(), state, view);
  EXPECT_EQ(view.texts[Control::LangCaption], u"Setup");
  EXPECT_EQ(view.texts[Control::Label33], u" Setup \n\r");
  EXPECT_EQ(view.texts[Control::Label26], u" Setup \n\r");
  EXPECT_EQ(state.MissingPartsText, "");
}

// A drive root keeps its backslash (C:\) while deeper folders lose it; ApplicationTitle drops only
// the file's last extension, and a dot in a folder name is ignored.
TEST(StartupPaths, DestinationFolderAndApplicationTitle) {
  EXPECT_EQ(DefaultDestination(u"C:\\Setup.exe"), u"C:\\");
  EXPECT_EQ(DefaultDestination(u"C:\\A\\B\\Setup.exe"), u"C:\\A\\B");
  EXPECT_EQ(ApplicationTitle(u"C:\\A\\Setup.new.exe"), u"Setup");
  EXPECT_EQ(ApplicationTitle(u"C:\\A.B\\Setup"), u"Setup");
}

}  // namespace
}  // namespace tolmera::wizard
