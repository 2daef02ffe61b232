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
#include "tests/e2e/install_fixture.h"

namespace tolmera::testing {
namespace {

// The stub's own code holds the local-header signature, and the wizard's
// catalogue comes from a scan that starts at the file's first byte: an
// installer made from this stub must list exactly its archive's entries.
TEST(StubImage, InstallerCataloguesOnlyItsArchivesEntries) {
  // The test builds its own installer from the stub and a two-entry archive instead of using the
  // fixture's Build, so the output holds nothing but the stub and this archive.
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

  // The finished Setup.exe is opened as a zip archive, so the catalogue scan starts at the first
  // byte of the stub's code. Any local-header signature inside the stub would show up in names as
  // an extra entry.
  engine::TZipArchiver archiver(u"ZipArchiver1");
  archiver.TreatAsSingleVolume = true;
  archiver.FileName = options.outputPath;
  archiver.Open(platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
  std::vector<std::u16string> names;
  engine::TZFArchiveItem item;
  // FindFirstEntry gives the first match, and FindNextEntry gives each later one until it returns
  // false. An entry's name is its folder plus its file, so "sub/b.txt" comes back as "sub\\b.txt".
  for (bool found = archiver.FindFirstEntry(u"*.*", item, 10431, u""); found; found = archiver.FindNextEntry(item)) {
    names.push_back(item.EntryFolder + item.EntryFile);
  }
  archiver.Close();
  // The vector comparison checks order as well as content: the catalogue must list the entries in
  // the order BuildZip wrote them, with none added and none lost.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a.txt", u"sub\\b.txt"}));
}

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
  // A run that reached Finish must have filled the gauge completely.
  EXPECT_EQ(ProgressPosition(window, ids::Gauge2), 100);
  // On the Finish page only Done stays visible; Next and Back are hidden.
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
    // The mask keeps only the four DOS bits, so other bits the file system may set on a new file
    // do not change the result.
    EXPECT_EQ(facts.attributes & kDosAttributes, DWORD{FILE_ATTRIBUTE_ARCHIVE}) << entry.name << ": attributes";
  }
  Finish(wizard, window, L"full");
}

TEST_F(InstallE2E, AgreementKeepsNextDisabledUntilTheTermsAreAccepted) {
  WizardProcess wizard(Build({{.name = "a.txt", .data = test::Bytes("a")}}));
  // The test waits for the main window itself instead of calling WalkToDestination, because that
  // walk accepts the terms; here the test must stop on the Agreement page.
  HWND window = wizard.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
  ASSERT_NE(window, nullptr);
  // This Next leaves Welcome. The Agreement page then shows with neither answer yet chosen.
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
  // Two of the three entries already exist with other bytes. That makes exactly two overwrite
  // questions, and fresh.txt installs without one.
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
    // OverwriteLabel2 holds the existing file's path, which decides the answer. OverwriteLabel4
    // holds the entry name, which is recorded to check the order in which questions were asked.
    const std::wstring existing = ControlText(dialog, ids::OverwriteLabel2);
    asked.push_back(ControlText(dialog, ids::OverwriteLabel4));
    Screenshot(dialog, L"overwrite-question-" + std::to_wstring(question) + L".png");
    const bool replace = existing.ends_with(L"take.txt");
    EXPECT_EQ(ControlText(dialog, replace ? ids::OverwriteButton1 : ids::OverwriteButton2),
              replace ? L"Заменить" : L"Отмена");
    ClickControl(dialog, replace ? ids::OverwriteButton1 : ids::OverwriteButton2);
    // The test waits until the answered dialog is hidden. Otherwise the next WaitForWindow could
    // find the same dialog again and answer it twice.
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
  // The wrong password differs from the right one only in its last character.
  SetControlText(ask, ids::PasswordEdit, L"Ключ-43");
  Screenshot(ask, shot + L"-password-question.png");
  ClickControl(ask, ids::PasswordOk);
  HWND box = WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForMessageBox(kWrongPassword, wait); });
  ASSERT_NE(box, nullptr) << "no wrong-password message";
  Screenshot(box, shot + L"-wrong-password.png");
  // PostMessageW returns without waiting, so the test thread never blocks on the wizard's message
  // box.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  // A failed password ends the run on the Destination page, where Next and Back stay usable for a
  // retry.
  ASSERT_TRUE(WaitForPage(window, ids::kPanelOfPageDestination)) << "the run did not return to Destination";
  // The test waits one more second for a second wrong-password box, which must not come.
  EXPECT_EQ(wizard.WaitForMessageBox(kWrongPassword, 1000), nullptr) << "the message came twice";
  EXPECT_FALSE(IsControlVisible(window, ids::kPanelOfPageFinish));
  EXPECT_TRUE(IsControlVisible(window, ids::btnNext));
  EXPECT_TRUE(IsControlVisible(window, ids::BtnBack));
  // The wrong password must leave the destination empty. None of the three entries, not even the
  // first, may be written.
  for (const auto& entry : entries) EXPECT_FALSE(IsInstalled(entry.name)) << entry.name;
  if (split) {
    EXPECT_TRUE(std::filesystem::exists(JoinedFile())) << "arh.tmp was lost after the failed run";
  }

  // The retry starts from the Destination page the failed run returned to, in the same process.
  StartRun(window, shot + L"-retry");
  ask = WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForWindow(ids::kPasswordFormClass, wait); });
  ASSERT_NE(ask, nullptr) << "no password question on the retry";
  SetControlText(ask, ids::PasswordEdit, L"Ключ-42");
  ClickControl(ask, ids::PasswordOk);
  ASSERT_TRUE(RunReachesFinish(window)) << "the right password did not install";
  ExpectInstalled(entries);
  if (split) {
    // The joined file may be removed a little after Finish shows, so the test polls for up to ten
    // seconds instead of checking once.
    EXPECT_TRUE(WaitUntil(10000, [] { return !std::filesystem::exists(JoinedFile()); }))
        << "arh.tmp stayed after the successful run";
  }
  Finish(wizard, window, shot + L"-retry");
}

// Bool runs the test with false and then true, named OneFile and Split.
INSTANTIATE_TEST_SUITE_P(OneFileAndSplit, PasswordE2E, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Split" : "OneFile"; });

TEST_F(InstallE2E, FileThatCannotBeWrittenShowsTheFailureBoxAndTheRestInstalls) {
  HANDLE busy = nullptr;
  const Entries entries = WithBusyFile(busy);
  // CreateFileW gives INVALID_HANDLE_VALUE when it fails. The check confirms busy.dll really is
  // held open with no sharing.
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);

  WizardProcess wizard(Build(entries));
  HWND window = nullptr;
  HWND question = RunToOverwriteQuestion(wizard, L"failure", window);
  ASSERT_NE(question, nullptr) << "no overwrite question for the existing file";
  ClickControl(question, ids::OverwriteButton1);
  HWND box = WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForMessageBox(kFailureText, wait); });
  ASSERT_NE(box, nullptr) << "no failure box";
  EXPECT_EQ(WindowText(box), L"Tolmera");
  Screenshot(box, L"failure-box.png");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(RunReachesFinish(window)) << "the run did not go on to its end";
  // The Finish label counts the files that could not be created: one here.
  EXPECT_EQ(ControlText(window, ids::Label41), L"Установка завершена с ошибками: не удалось создать файлов: 1.");
  // The handle is closed before ExpectAllButTheBusyFile runs. While it was open without sharing,
  // even reading busy.dll's old bytes would fail.
  CloseHandle(busy);
  ExpectAllButTheBusyFile();
  Finish(wizard, window, L"failure");
}

TEST_F(InstallE2E, ZipPlantedBesideTheInstallerIsIgnored) {
  const Entries entries = {{.name = "own.txt", .data = test::Bytes("the installer's own")}};
  const std::wstring setup = Build(entries);
  test::ZipArchiveSpec planted;
  planted.entries = {{.name = "planted.txt", .data = test::Bytes("planted")}};
  // The planted archive takes the installer's own name with a .ZIP ending, in the same folder. The
  // wizard must still install only the archive built into Setup.exe.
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
  // The recorder takes the place of explorer.exe in the Windows folder, so whatever the wizard
  // starts there is written down instead of opening a window.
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
  // The box is ticked only if it is not ticked already, since a click on a ticked box would clear
  // it.
  if (!IsControlChecked(window, ids::CheckBox1)) ClickControl(window, ids::CheckBox1);
  ASSERT_TRUE(IsControlChecked(window, ids::CheckBox1));
  Finish(wizard, window, L"file-manager");
  EXPECT_TRUE(WaitUntil(10000, [&] { return std::filesystem::exists(record); })) << "no file manager started";
  SetEnvironmentVariableW(L"TOLMERA_RECORDER_OUTPUT", nullptr);
  // The recorder's whole output is compared at once: the program's path, the number, and the
  // command line with the destination quoted after /e.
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
  // The error_code form of remove_all lets a failed cleanup pass without throwing out of the test.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(folder), ignored);
}

TEST_F(InstallE2E, CancelDuringARunLetsItFinishWithWholeFilesThenEnds) {
  Entries entries;
  // 40 stored entries of 256 KiB make 10 MiB, so the run lasts long enough for Cancel to land
  // while it is still going.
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
  // After Cancel the program ends on its own once the run is over, with no Finish page clicked.
  EXPECT_TRUE(wizard.WaitForExit(kRunTimeoutMs)) << "the program did not end after the run";
  EXPECT_LT(progressAtCancel, 100) << "the run had ended before Cancel: the test proves nothing";
  // Every entry must still be there whole. Cancel stops the program only after the run, not in the
  // middle of a file.
  ExpectInstalled(entries);
}

}  // namespace
}  // namespace tolmera::testing
