// The stub as a user starts it: installers made by the builder, run under
// Wine, watched from outside through their windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/format/pe_image.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_zip.h"
#include "tools/pack/installer_builder.h"
#include "wizard/win32/control_ids.h"

namespace tolmera::testing {
namespace {

namespace ids = wizard::ids;

// Fixture that builds installers from one small zip. SetUp writes app.zip and deletes any old
// arh.tmp in the temp folder, where split installers join their parts. Build packs the zip behind
// the stub under the given output name, archive name and split size, and returns the installer's
// wide path.
class StartupE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    stub_ = StubPath();
    ASSERT_FALSE(stub_.empty()) << "TOLMERA_STUB names the stub to test";
    dir_.Write("app.zip", OneFileZip());
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    joinedFile_ = std::wstring(temp) + L"\\arh.tmp";
    // Deleting it first means the split test reads only what its own run joined.
    DeleteFileW(joinedFile_.c_str());
  }

  std::wstring Build(const std::string& output, const std::u16string& name, int64_t splitSize = 0) {
    pack::PackOptions options;
    options.stubPath = std::u16string(stub_.begin(), stub_.end());
    options.zipPath = dir_.Path("app.zip");
    options.outputPath = dir_.Path(output);
    options.name = name;
    // The default of 0 gives a one-file installer.
    options.splitSize = splitSize;
    pack::BuildInstaller(options);
    return Wide(options.outputPath);
  }

  std::wstring stub_;
  std::wstring joinedFile_;
  TempDir dir_;
};

TEST_F(StartupE2E, InstallerStartsOnWelcomeWithTheArchiveTitle) {
  WizardProcess wizard(Build("Setup.exe", u"Моя программа.zip"));
  HWND window = wizard.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
  ASSERT_NE(window, nullptr) << "the wizard window did not appear";
  // The archive name shows without its .zip extension in both the title and the welcome label.
  EXPECT_EQ(WindowText(window), L"Установка - Моя программа");
  EXPECT_EQ(ControlText(window, ids::Label26), L"Программа установит Моя программа\n\rна Ваш компьютер.");
  EXPECT_TRUE(IsControlVisible(window, ids::kPanelOfPageWelcome));
  EXPECT_FALSE(IsControlVisible(window, ids::kPanelOfPageAgreement));
  EXPECT_FALSE(IsControlVisible(window, ids::BtnBack));
  EXPECT_TRUE(IsControlVisible(window, ids::btnNext));
  EXPECT_TRUE(IsControlEnabled(window, ids::btnNext));
  EXPECT_TRUE(IsControlVisible(window, ids::BtnCancel));
  // The destination field starts at the folder that holds the installer.
  std::wstring folder = dir_.native().wstring();
  EXPECT_EQ(ControlText(window, ids::EndDirEdit), folder);
  // The language dialog exists, owned by the window, and is never shown.
  HWND language = wizard.FindWindowOfClass(ids::kLanguageDialogClass);
  ASSERT_NE(language, nullptr);
  EXPECT_FALSE(IsWindowVisible(language));
  EXPECT_EQ(GetWindow(language, GW_OWNER), window);
  EXPECT_EQ(WindowText(language), L"Установка - Моя программа");
  Screenshot(window, L"welcome.png");
}

// A stub copied with nothing appended keeps the texts it was built with, placeholder included, and
// creates no language dialog.
TEST_F(StartupE2E, BareStubKeepsItsDesignTimeTexts) {
  const std::wstring bare = Wide(dir_.Path("Bare.exe"));
  ASSERT_TRUE(CopyFileW(stub_.c_str(), bare.c_str(), FALSE));
  WizardProcess wizard(bare);
  HWND window = wizard.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowText(window), L"Tolmera");
  EXPECT_EQ(ControlText(window, ids::Label26), L"Программа установит <ArchiveName>\r\nна Ваш компьютер.");
  EXPECT_EQ(wizard.FindWindowOfClass(ids::kLanguageDialogClass), nullptr);
  EXPECT_TRUE(IsControlVisible(window, ids::kPanelOfPageWelcome));
  Screenshot(window, L"bare-stub.png");
}

TEST_F(StartupE2E, SplitInstallerShowsItsWindowOnlyAfterThePauseAndTheJoin) {
  // The same zip as one file, to compare against what the split parts join into.
  const std::wstring whole = Build("Whole.exe", u"Split.zip");
  TempDir splitDir;
  pack::PackOptions options;
  options.stubPath = std::u16string(stub_.begin(), stub_.end());
  options.zipPath = dir_.Path("app.zip");
  options.outputPath = splitDir.Path("Setup.exe");
  options.name = u"Split.zip";
  options.splitSize = 100000;
  pack::BuildInstaller(options);

  // Taken before the process starts, so the measured gap includes the stub's pause before joining.
  const ULONGLONG started = GetTickCount64();
  WizardProcess wizard(Wide(options.outputPath));
  HWND window = wizard.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
  ASSERT_NE(window, nullptr);
  EXPECT_GE(GetTickCount64() - started, 5000u) << "the window came before the 5 s pause";
  EXPECT_EQ(WindowText(window), L"Установка - Split");

  // arh.tmp holds the joined bytes: the one-file installer's, but for the PE
  // checksum, which the split installer's first file has over its own bytes.
  auto joined = ReadFileBytes(std::filesystem::path(joinedFile_));
  auto expected = ReadFileBytes(std::filesystem::path(whole));
  // The one-file installer's PE headers give the checksum field's offset; it is zeroed in both
  // copies, so only that field may differ.
  platform::MemoryStream stub(expected);
  const auto image = engine::ReadPeImage(stub);
  ASSERT_TRUE(image);
  // Equal sizes are checked first, so the offset is valid in both copies before they are compared
  // byte by byte.
  ASSERT_EQ(joined.size(), expected.size());
  for (auto* bytes : {&joined, &expected}) {
    std::fill_n(bytes->begin() + image->checksumFieldOffset, 4, 0);
  }
  EXPECT_TRUE(joined == expected) << "arh.tmp holds exactly the joined bytes";
}

TEST_F(StartupE2E, MissingPartShowsTheMessageAndEnds) {
  TempDir splitDir;
  pack::PackOptions options;
  options.stubPath = std::u16string(stub_.begin(), stub_.end());
  options.zipPath = dir_.Path("app.zip");
  options.outputPath = splitDir.Path("Setup.exe");
  options.splitSize = 100000;
  pack::BuildInstaller(options);
  // Removing Setup.001 leaves the set incomplete, so the stub must stop at start with a message.
  std::filesystem::remove(splitDir.native() / "Setup.001");

  WizardProcess wizard(Wide(options.outputPath));
  HWND box = wizard.WaitForMessageBox(L"Нет всех частей архива", kWindowTimeoutMs);
  ASSERT_NE(box, nullptr) << "no missing-part message";
  EXPECT_EQ(WindowText(box), L"Setup");
  Screenshot(box, L"missing-part.png");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(wizard.WaitForExit(10000)) << "the program did not end after the message";
  // After the message the main window must never have been created.
  EXPECT_EQ(wizard.FindWindowOfClass(ids::kMainWindowClass), nullptr);
}

}  // namespace
}  // namespace tolmera::testing
