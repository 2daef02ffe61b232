// Whole installations as a user runs them: installers made by the builder,
// started under Wine, driven page by page from outside, and the destination
// folder checked on disk afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/component/zip_archiver.h"
#include "platform/file_stream.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"
#include "tools/pack/installer_builder.h"
#include "wizard/win32/control_ids.h"

namespace tolmera::testing {
namespace {

namespace ids = wizard::ids;
using Entries = std::vector<test::ZipEntrySpec>;

constexpr DWORD kRunTimeoutMs = 120000;
constexpr wchar_t kWrongPassword[] = L"Неверный пароль";
constexpr wchar_t kFailureText[] =
    L"Некоторые файлы не были созданы.\n\rЗакройте все программы и повторите установку.";

// `size` bytes of words from a small alphabet: deflate shrinks them, but not
// to nothing, so a large file spans many blocks and reads.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = (seed >> 16) % 7 == 0 ? ' ' : static_cast<uint8_t>('a' + (seed >> 20) % 16);
  }
  return bytes;
}

// A stored entry under the traditional cipher with `password` (bytes as the
// system's ANSI code page spells it).
test::ZipEntrySpec Encrypted(std::string name, std::vector<uint8_t> data, const std::string& password) {
  return test::TraditionalStoredEntry(std::move(name), std::move(data), password);
}

using ::tolmera::testing::ReadFileBytes;

std::wstring JoinedFile() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"\\arh.tmp";
}

// The stub's own code holds the local-header signature, and the wizard's
// catalogue comes from a scan that starts at the file's first byte: an
// installer made from this stub must list exactly its archive's entries.
TEST(StubImage, InstallerCataloguesOnlyItsArchivesEntries) {
  const std::wstring stub = StubPath();
  ASSERT_FALSE(stub.empty()) << "TOLMERA_STUB names the stub to test";
  TempDir dir;
  test::ZipArchiveSpec spec;
  spec.entries = {{.name = "a.txt", .data = test::Bytes("alpha")}, {.name = "sub/b.txt", .data = test::Bytes("beta")}};
  dir.Write("app.zip", test::BuildZip(spec).bytes);
  pack::PackOptions options;
  options.stubPath = std::u16string(stub.begin(), stub.end());
  options.zipPath = dir.Path("app.zip");
  options.outputPath = dir.Path("Setup.exe");
  pack::BuildInstaller(options);

  engine::TZipArchiver archiver(u"ZipArchiver1");
  archiver.TreatAsSingleVolume = true;
  archiver.FileName = options.outputPath;
  archiver.Open(platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
  std::vector<std::u16string> names;
  engine::TZFArchiveItem item;
  for (bool found = archiver.FindFirstEntry(u"*.*", item, 10431, u""); found; found = archiver.FindNextEntry(item)) {
    names.push_back(item.EntryFolder + item.EntryFile);
  }
  archiver.Close();
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a.txt", u"sub\\b.txt"}));
}

class InstallE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    stub_ = StubPath();
    ASSERT_FALSE(stub_.empty()) << "TOLMERA_STUB names the stub to test";
    dest_ = destRoot_.native() / L"Program Files" / L"Моя программа";
    DeleteFileW(JoinedFile().c_str());
  }
  void TearDown() override {
    // A read-only file would outlive the folder's removal.
    std::error_code ignored;
    for (const auto& item : std::filesystem::recursive_directory_iterator(destRoot_.native(), ignored)) {
      SetFileAttributesW(item.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }

  // Setup.exe around an archive of `entries`, in parts when `splitSize` > 0.
  std::wstring Build(const Entries& entries, int64_t splitSize = 0) {
    test::ZipArchiveSpec spec;
    spec.entries = entries;
    archiveDir_.Write("app.zip", test::BuildZip(spec).bytes);
    pack::PackOptions options;
    options.stubPath = std::u16string(stub_.begin(), stub_.end());
    options.zipPath = archiveDir_.Path("app.zip");
    options.outputPath = installerDir_.Path("Setup.exe");
    options.name = u"Моя программа.zip";
    options.splitSize = splitSize;
    pack::BuildInstaller(options);
    return Wide(options.outputPath);
  }

  // From Welcome to the Destination page, the destination typed in; a
  // screenshot of each page named after `shot`.
  HWND WalkToDestination(WizardProcess& wizard, const std::wstring& shot) {
    HWND window = wizard.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
    if (window == nullptr) return nullptr;
    Screenshot(window, shot + L"-1-welcome.png");
    ClickControl(window, ids::btnNext);
    ClickControl(window, ids::RadioButton1);
    Screenshot(window, shot + L"-2-agreement.png");
    ClickControl(window, ids::btnNext);
    SetControlText(window, ids::EndDirEdit, dest_.wstring());
    Screenshot(window, shot + L"-3-destination.png");
    return IsControlVisible(window, ids::kPanelOfPageDestination) ? window : nullptr;
  }

  // Next on the Destination page: the run starts.
  void StartRun(HWND window, const std::wstring& shot) {
    ClickControl(window, ids::btnNext);
    if (IsControlVisible(window, ids::kPanelOfPageInstalling)) Screenshot(window, shot + L"-4-installing.png");
  }

  static bool WaitForPage(HWND window, int panel, DWORD timeoutMs = kRunTimeoutMs) {
    return WaitUntil(timeoutMs, [&] { return IsControlVisible(window, panel); });
  }

  static bool RunEnded(HWND window) {
    return IsControlVisible(window, ids::kPanelOfPageFinish) || IsControlVisible(window, ids::kPanelOfPageDestination);
  }

  // True when the run shows the Finish page; false when it ends back on the
  // Destination page (a silent failure) or takes too long.
  static bool RunReachesFinish(HWND window) {
    WaitUntil(kRunTimeoutMs, [&] { return RunEnded(window); });
    return IsControlVisible(window, ids::kPanelOfPageFinish);
  }

  // The window that `find` finds while the run goes on; nullptr when the run
  // ends without one.
  template <typename Find>
  static HWND WaitDuringRun(HWND window, Find find) {
    HWND found = nullptr;
    WaitUntil(kRunTimeoutMs, [&] { return (found = find(0)) != nullptr || RunEnded(window); });
    return found;
  }

  // The wizard on its Finish page: a screenshot, Done, and the program ends.
  static void Finish(WizardProcess& wizard, HWND window, const std::wstring& shot) {
    Screenshot(window, shot + L"-5-finish.png");
    ClickControl(window, ids::btnDone);
    EXPECT_TRUE(wizard.WaitForExit(10000)) << "the program did not end after Done";
  }

  std::vector<uint8_t> Installed(const std::string& name) const { return ReadFileBytes(dest_ / name); }
  bool IsInstalled(const std::string& name) const { return std::filesystem::exists(dest_ / name); }

  // Checks that every entry of `entries` arrived whole.
  void ExpectInstalled(const Entries& entries) const {
    for (const auto& entry : entries) EXPECT_EQ(Installed(entry.name), entry.data) << entry.name;
  }

  std::wstring stub_;
  TempDir archiveDir_, installerDir_, destRoot_;
  std::filesystem::path dest_;
};

TEST_F(InstallE2E, FullInstallationLeavesEveryFileWithItsBytesTimeAndAttributes) {
  const Entries entries = {
      {.name = "readme.txt", .data = test::Bytes("Прочтите меня\r\n"), .dosDate = 0x58CF, .dosTime = 0x6DAF},
      {.name = "bin/tool.dll", .data = Pattern(70000, 1), .deflate = true, .dosDate = 0x5021, .dosTime = 0x0842},
      {.name = "docs/guide/rules.txt", .data = test::Bytes("Read only?\r\n"), .externalAttributes = 0x21},
      {.name = "data/big.bin", .data = Pattern(3 << 20, 7), .deflate = true, .dosDate = 0x5A21, .dosTime = 0x9C1D},
  };
  WizardProcess wizard(Build(entries));
  HWND window = WalkToDestination(wizard, L"full");
  ASSERT_NE(window, nullptr) << "the Destination page was not reached";
  StartRun(window, L"full");
  ASSERT_TRUE(RunReachesFinish(window)) << "no Finish page";
  EXPECT_EQ(ProgressPosition(window, ids::Gauge2), 100);
  EXPECT_TRUE(IsControlVisible(window, ids::btnDone));
  EXPECT_FALSE(IsControlVisible(window, ids::btnNext));
  EXPECT_FALSE(IsControlVisible(window, ids::BtnBack));

  for (const auto& entry : entries) {
    EXPECT_EQ(Installed(entry.name), entry.data) << entry.name;
    const FileFacts facts = ReadFileFacts((dest_ / entry.name).wstring());
    const FILETIME expected = DosTimeAsUtc(entry.dosDate, entry.dosTime);
    EXPECT_EQ(CompareFileTime(&facts.lastWrite, &expected), 0) << entry.name << ": time";
    // The installer's archive is catalogued from its local headers, which
    // carry no attributes: every file gets the archive attribute alone, even
    // one that the central directory marks read-only.
    constexpr DWORD kDosAttributes =
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    EXPECT_EQ(facts.attributes & kDosAttributes, DWORD{FILE_ATTRIBUTE_ARCHIVE}) << entry.name << ": attributes";
  }
  Finish(wizard, window, L"full");
}

TEST_F(InstallE2E, AgreementKeepsNextDisabledUntilTheTermsAreAccepted) {
  WizardProcess wizard(Build({{.name = "a.txt", .data = test::Bytes("a")}}));
  HWND window = wizard.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
  ASSERT_NE(window, nullptr);
  ClickControl(window, ids::btnNext);
  ASSERT_TRUE(IsControlVisible(window, ids::kPanelOfPageAgreement));
  EXPECT_FALSE(IsControlEnabled(window, ids::btnNext)) << "Next before accepting";
  Screenshot(window, L"agreement-not-accepted.png");
  ClickControl(window, ids::btnNext);
  EXPECT_TRUE(IsControlVisible(window, ids::kPanelOfPageAgreement)) << "a disabled Next moved on";
  ClickControl(window, ids::RadioButton2);
  EXPECT_FALSE(IsControlEnabled(window, ids::btnNext)) << "Next after \"not accepted\"";
  ClickControl(window, ids::RadioButton1);
  EXPECT_TRUE(IsControlEnabled(window, ids::btnNext)) << "Next after accepting";
  Screenshot(window, L"agreement-accepted.png");
  ClickControl(window, ids::btnNext);
  EXPECT_TRUE(IsControlVisible(window, ids::kPanelOfPageDestination));
}

TEST_F(InstallE2E, EachExistingFileIsAskedAboutAndOnlyReplacedOnesChange) {
  const Entries entries = {{.name = "keep.txt", .data = test::Bytes("new keep")},
                           {.name = "take.txt", .data = test::Bytes("new take")},
                           {.name = "fresh.txt", .data = test::Bytes("fresh")}};
  std::filesystem::create_directories(dest_);
  std::ofstream(dest_ / "keep.txt", std::ios::binary) << "old keep";
  std::ofstream(dest_ / "take.txt", std::ios::binary) << "old take";

  WizardProcess wizard(Build(entries));
  HWND window = WalkToDestination(wizard, L"overwrite");
  ASSERT_NE(window, nullptr);
  StartRun(window, L"overwrite");
  std::vector<std::wstring> asked;
  for (int question = 1; question <= 2; ++question) {
    HWND dialog = WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForWindow(ids::kOverwriteFormClass, wait); });
    ASSERT_NE(dialog, nullptr) << "overwrite question " << question << " did not come";
    const std::wstring existing = ControlText(dialog, ids::OverwriteLabel2);
    asked.push_back(ControlText(dialog, ids::OverwriteLabel4));
    Screenshot(dialog, L"overwrite-question-" + std::to_wstring(question) + L".png");
    const bool replace = existing.ends_with(L"take.txt");
    EXPECT_EQ(ControlText(dialog, replace ? ids::OverwriteButton1 : ids::OverwriteButton2),
              replace ? L"Заменить" : L"Отмена");
    ClickControl(dialog, replace ? ids::OverwriteButton1 : ids::OverwriteButton2);
    ASSERT_TRUE(WaitUntil(10000, [&] { return !IsWindowVisible(dialog); })) << "the question stayed";
  }
  ASSERT_TRUE(RunReachesFinish(window));
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"keep.txt", L"take.txt"}));
  EXPECT_EQ(wizard.WaitForWindow(ids::kOverwriteFormClass, 0), nullptr) << "a third question";
  EXPECT_EQ(Installed("keep.txt"), test::Bytes("old keep")) << "answered Отмена";
  EXPECT_EQ(Installed("take.txt"), test::Bytes("new take")) << "answered Заменить";
  EXPECT_EQ(Installed("fresh.txt"), test::Bytes("fresh"));
  Finish(wizard, window, L"overwrite");
}

// The same wizard first gets a wrong password, then the right one. A split
// installer keeps its joined file for the retry and loses it after success.
class PasswordE2E : public InstallE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(PasswordE2E, WrongPasswordIsSaidOnceAndARetryWithTheRightOneInstalls) {
  const bool split = GetParam();
  const std::wstring shot = split ? L"password-split" : L"password";
  const std::string password = "\xCA\xEB\xFE\xF7-42";  // "Ключ-42" in code page 1251
  const Entries entries = {Encrypted("one.txt", test::Bytes("one"), password),
                           Encrypted("two/two.bin", Pattern(60000, 2), password),
                           Encrypted("three.txt", test::Bytes("three"), password)};
  WizardProcess wizard(Build(entries, split ? 40000 : 0));
  if (split) {
    ASSERT_TRUE(std::filesystem::exists(installerDir_.native() / "Setup.001")) << "not split";
  }
  HWND window = WalkToDestination(wizard, shot);
  ASSERT_NE(window, nullptr);

  StartRun(window, shot);
  HWND ask = WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForWindow(ids::kPasswordFormClass, wait); });
  ASSERT_NE(ask, nullptr) << "no password question";
  SetControlText(ask, ids::PasswordEdit, L"Ключ-43");
  Screenshot(ask, shot + L"-password-question.png");
  ClickControl(ask, ids::PasswordOk);
  HWND box = WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForMessageBox(kWrongPassword, wait); });
  ASSERT_NE(box, nullptr) << "no wrong-password message";
  Screenshot(box, shot + L"-wrong-password.png");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitForPage(window, ids::kPanelOfPageDestination)) << "the run did not return to Destination";
  EXPECT_EQ(wizard.WaitForMessageBox(kWrongPassword, 1000), nullptr) << "the message came twice";
  EXPECT_FALSE(IsControlVisible(window, ids::kPanelOfPageFinish));
  EXPECT_TRUE(IsControlVisible(window, ids::btnNext));
  EXPECT_TRUE(IsControlVisible(window, ids::BtnBack));
  for (const auto& entry : entries) EXPECT_FALSE(IsInstalled(entry.name)) << entry.name;
  if (split) {
    EXPECT_TRUE(std::filesystem::exists(JoinedFile())) << "arh.tmp was lost after the failed run";
  }

  StartRun(window, shot + L"-retry");
  ask = WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForWindow(ids::kPasswordFormClass, wait); });
  ASSERT_NE(ask, nullptr) << "no password question on the retry";
  SetControlText(ask, ids::PasswordEdit, L"Ключ-42");
  ClickControl(ask, ids::PasswordOk);
  ASSERT_TRUE(RunReachesFinish(window)) << "the right password did not install";
  ExpectInstalled(entries);
  if (split) {
    EXPECT_TRUE(WaitUntil(10000, [] { return !std::filesystem::exists(JoinedFile()); }))
        << "arh.tmp stayed after the successful run";
  }
  Finish(wizard, window, shot + L"-retry");
}

INSTANTIATE_TEST_SUITE_P(OneFileAndSplit, PasswordE2E, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Split" : "OneFile"; });

TEST_F(InstallE2E, FileThatCannotBeWrittenShowsTheFailureBoxAndTheRestInstalls) {
  const Entries entries = {{.name = "a.txt", .data = test::Bytes("a")},
                           {.name = "busy.dll", .data = test::Bytes("new busy")},
                           {.name = "z.txt", .data = test::Bytes("z")}};
  std::filesystem::create_directories(dest_);
  std::ofstream(dest_ / "busy.dll", std::ios::binary) << "in use";
  // Another program holds the file open and shares it with nobody.
  const HANDLE busy =
      CreateFileW((dest_ / "busy.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);

  WizardProcess wizard(Build(entries));
  HWND window = WalkToDestination(wizard, L"failure");
  ASSERT_NE(window, nullptr);
  StartRun(window, L"failure");
  HWND question = WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForWindow(ids::kOverwriteFormClass, wait); });
  ASSERT_NE(question, nullptr) << "no overwrite question for the existing file";
  ClickControl(question, ids::OverwriteButton1);
  HWND box = WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForMessageBox(kFailureText, wait); });
  ASSERT_NE(box, nullptr) << "no failure box";
  EXPECT_EQ(WindowText(box), L"Tolmera");
  Screenshot(box, L"failure-box.png");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(RunReachesFinish(window)) << "the run did not go on to its end";
  CloseHandle(busy);
  EXPECT_EQ(Installed("a.txt"), test::Bytes("a"));
  EXPECT_EQ(Installed("z.txt"), test::Bytes("z"));
  EXPECT_EQ(Installed("busy.dll"), test::Bytes("in use")) << "the busy file keeps its bytes";
  Finish(wizard, window, L"failure");
}

TEST_F(InstallE2E, ZipPlantedBesideTheInstallerIsIgnored) {
  const Entries entries = {{.name = "own.txt", .data = test::Bytes("the installer's own")}};
  const std::wstring setup = Build(entries);
  test::ZipArchiveSpec planted;
  planted.entries = {{.name = "planted.txt", .data = test::Bytes("planted")}};
  installerDir_.Write("Setup.ZIP", test::BuildZip(planted).bytes);

  WizardProcess wizard(setup);
  HWND window = WalkToDestination(wizard, L"planted-zip");
  ASSERT_NE(window, nullptr);
  StartRun(window, L"planted-zip");
  ASSERT_TRUE(RunReachesFinish(window));
  ExpectInstalled(entries);
  EXPECT_FALSE(IsInstalled("planted.txt"));
  Finish(wizard, window, L"planted-zip");
}

TEST_F(InstallE2E, FinishWithTheBoxTickedOpensTheDestinationInTheSystemsFileManager) {
  const std::wstring recorder = ProgramFromEnvironment(L"TOLMERA_RECORDER");
  ASSERT_FALSE(recorder.empty()) << "TOLMERA_RECORDER names the command line recorder";
  wchar_t windows[MAX_PATH];
  ASSERT_GT(GetSystemWindowsDirectoryW(windows, MAX_PATH), 0u);
  const std::wstring explorer = std::wstring(windows) + L"\\explorer.exe";
  const ReplacedFile fileManager(explorer, recorder);
  ASSERT_TRUE(fileManager.Replaced()) << "cannot put the recorder in place of explorer.exe";
  const std::wstring record = installerDir_.native().wstring() + L"\\started.txt";
  SetEnvironmentVariableW(L"TOLMERA_RECORDER_OUTPUT", record.c_str());

  const std::wstring setup = Build({{.name = "app.exe", .data = test::Bytes("app")}});
  // A program beside the installer with the file manager's short name.
  ASSERT_TRUE(CopyFileW(recorder.c_str(), (installerDir_.native() / L"EXPLORER.exe").c_str(), FALSE));
  WizardProcess wizard(setup);
  HWND window = WalkToDestination(wizard, L"file-manager");
  ASSERT_NE(window, nullptr);
  StartRun(window, L"file-manager");
  ASSERT_TRUE(RunReachesFinish(window));
  if (!IsControlChecked(window, ids::CheckBox1)) ClickControl(window, ids::CheckBox1);
  ASSERT_TRUE(IsControlChecked(window, ids::CheckBox1));
  Finish(wizard, window, L"file-manager");
  EXPECT_TRUE(WaitUntil(10000, [&] { return std::filesystem::exists(record); })) << "no file manager started";
  SetEnvironmentVariableW(L"TOLMERA_RECORDER_OUTPUT", nullptr);
  EXPECT_EQ(ReadUtf16File(record), explorer + L"\n5\n\"" + explorer + L"\" /e, \"" + dest_.wstring() + L"\"");
}

// Needs a drive E: that Wine reports as removable; the Windows test stage of
// scripts/test.sh makes one.
TEST_F(InstallE2E, InstallerOnARemovableDriveInstallsAsOneArchive) {
  if (GetDriveTypeW(L"E:\\") != DRIVE_REMOVABLE) GTEST_SKIP() << "no removable drive E:";
  const Entries entries = {{.name = "one.txt", .data = test::Bytes("one")},
                           {.name = "big.bin", .data = Pattern(300000, 3), .deflate = true}};
  const std::wstring built = Build(entries);
  const std::wstring folder = L"E:\\tolmera-e2e-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::wstring setup = folder + L"\\Setup.exe";
  ASSERT_TRUE(CopyFileW(built.c_str(), setup.c_str(), FALSE));
  {
    WizardProcess wizard(setup);
    HWND window = WalkToDestination(wizard, L"removable");
    ASSERT_NE(window, nullptr);
    StartRun(window, L"removable");
    ASSERT_TRUE(RunReachesFinish(window));
    ExpectInstalled(entries);
    Finish(wizard, window, L"removable");
  }
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(folder), ignored);
}

TEST_F(InstallE2E, CancelDuringARunLetsItFinishWithWholeFilesThenEnds) {
  Entries entries;
  for (int i = 0; i < 40; ++i) {
    entries.push_back({.name = "part" + std::to_string(i) + ".bin", .data = Pattern(256 << 10, i)});
  }
  WizardProcess wizard(Build(entries));
  HWND window = WalkToDestination(wizard, L"cancel");
  ASSERT_NE(window, nullptr);
  ClickControl(window, ids::btnNext);
  // A Cancel before the run has begun would end the program at once.
  ASSERT_TRUE(WaitUntil(kRunTimeoutMs, [&] { return ProgressPosition(window, ids::Gauge2) > 0 || RunEnded(window); }));
  ClickControl(window, ids::BtnCancel);
  const int progressAtCancel = ProgressPosition(window, ids::Gauge2);
  if (IsControlVisible(window, ids::kPanelOfPageInstalling) && !ArtifactsFolder().empty()) {
    SaveScreenshot(window, ArtifactsFolder() + L"\\cancel-4-installing.png");  // the window may be gone by now
  }
  EXPECT_TRUE(wizard.WaitForExit(kRunTimeoutMs)) << "the program did not end after the run";
  EXPECT_LT(progressAtCancel, 100) << "the run had ended before Cancel: the test proves nothing";
  ExpectInstalled(entries);
}

}  // namespace
}  // namespace tolmera::testing
