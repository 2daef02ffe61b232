// Unattended installations (/S): installers made by the builder, started
// under Wine with switches, watched for windows while they run, and judged
// by their exit codes, the destination on disk and their logs (kept as
// artifacts).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/install_fixture.h"

namespace tolmera::testing {
namespace {

// The help box is waited for by this text, its first line.
constexpr wchar_t kHelpHeading[] = L"Параметры командной строки:";

// Adds silent-run tools to InstallE2E. Each case picks a log path, runs the installer to its exit
// while recording any top-level window, then reads the log back. windowsSeen_ collects across
// every RunToEnd in one test, so a single empty check covers all of that test's runs.
class SilentE2E : public InstallE2E {
 protected:
  // The log of case `name`: kept with the screenshots when there is a place
  // for them.
  std::wstring LogPath(const std::wstring& name) {
    // Without an artifacts folder the log goes beside the destination root. The old log is deleted
    // first, so a run that writes none cannot pass on a stale one.
    const std::wstring folder = ArtifactsFolder();
    logPath_ = (folder.empty() ? destRoot_.native().wstring() : folder) + L"\\silent-" + name + L".log";
    DeleteFileW(logPath_.c_str());
    return logPath_;
  }
  // Reads the log as raw bytes; a missing log yields an empty string, so every search in it fails
  // instead of throwing.
  std::string LogText() const {
    std::ifstream in(std::filesystem::path(logPath_), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs `installer` with `arguments` to its end; its exit code, or -1 when
  // it did not end. Every top-level window the process had meanwhile goes
  // to `windowsSeen` (class names).
  int RunToEnd(const std::wstring& installer, const std::wstring& arguments) {
    WizardProcess setup(installer, arguments);
    DWORD code = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
    // Short 2 ms waits let windows be sampled often during the run. The deadline is checked only
    // after a wait that did not see the exit, so a finished run always returns its real code.
    while (!setup.WaitForExit(2, &code)) {
      for (HWND window : setup.TopLevelWindows()) {
        wchar_t name[128] = L"";
        GetClassNameW(window, name, 128);
        // A window seen in several polls is added each time; the tests only ask whether the list
        // is empty.
        windowsSeen_.push_back(name);
      }
      if (std::chrono::steady_clock::now() > end) return -1;
    }
    return static_cast<int>(code);
  }
  // The switches of a silent run into dest_, logged as case `name`.
  std::wstring Silent(const std::wstring& name, const std::wstring& more = L"") {
    // Calling LogPath here also deletes this case's old log and makes it the one LogText reads.
    return L"/S \"/LOG=" + LogPath(name) + L"\" " + more + L" /D=" + dest_.wstring();
  }

  // Class names of every window seen in any run of the current test.
  std::vector<std::wstring> windowsSeen_;
  // Set by the latest LogPath call.
  std::wstring logPath_;
};

TEST_F(SilentE2E, InstallsEveryFileWithItsTimeAndNeverAWindow) {
  const Entries entries = {
      {.name = "readme.txt", .data = test::Bytes("Прочтите меня\r\n"), .dosDate = 0x58CF, .dosTime = 0x6DAF},
      {.name = "bin/tool.dll", .data = Pattern(70000, 1), .deflate = true, .dosDate = 0x5021, .dosTime = 0x0842},
      {.name = "data/big.bin", .data = Pattern(3 << 20, 7), .deflate = true, .dosDate = 0x5A21, .dosTime = 0x9C1D},
  };
  // The run itself has to create the destination.
  ASSERT_FALSE(std::filesystem::exists(dest_));
  EXPECT_EQ(RunToEnd(Build(entries), Silent(L"full")), 0);
  // gtest builds the message only when the check fails, so front() is read only when the list is
  // not empty.
  EXPECT_TRUE(windowsSeen_.empty()) << "a window of class " << std::filesystem::path(windowsSeen_.front()).string();
  for (const auto& entry : entries) {
    EXPECT_EQ(Installed(entry.name), entry.data) << entry.name;
    const FileFacts facts = ReadFileFacts((dest_ / entry.name).wstring());
    // The expected time is the entry's packed date and time as UTC; CompareFileTime gives 0 only
    // on an exact match.
    const FILETIME expected = DosTimeAsUtc(entry.dosDate, entry.dosTime);
    EXPECT_EQ(CompareFileTime(&facts.lastWrite, &expected), 0) << entry.name << ": time";
  }
  const std::string log = LogText();
  // Log lines are status, tab, path with backslashes, and end in CRLF.
  EXPECT_NE(log.find("installed\tdata\\big.bin\r\n"), std::string::npos) << log;
  // The destination is searched as UTF-8 bytes, so the log must hold it in that form.
  const std::u8string destination = dest_.u8string();
  EXPECT_NE(log.find("Destination: " + std::string(destination.begin(), destination.end()) + "\r\n"),
            std::string::npos)
      << log;
  // The summary must give all three counts and the exit code the run returned.
  EXPECT_NE(log.find("; 3 installed, 0 failed, 0 skipped; exit code 0\r\n"), std::string::npos) << log;
}

// Parts are joined as the wizard joins them, without the wizard's pause,
// and the joined file goes however the run ends; a relative destination is
// taken from the current folder.
TEST_F(SilentE2E, SplitInstallerJoinsWithoutPauseIntoARelativeFolder) {
  const Entries entries = {{.name = "a.bin", .data = Pattern(150000, 3)}, {.name = "b.txt", .data = test::Bytes("b")}};
  // A split size of 40000 against the 150000-byte entry forces several parts; the assert checks
  // that Setup.002 exists.
  const std::wstring installer = Build(entries, 40000);
  ASSERT_TRUE(std::filesystem::exists(installerDir_.native() / "Setup.002")) << "not split";
  std::ofstream(installerDir_.native() / "file-in-the-way") << "x";
  // The relative destination names a file, so the run is refused with 5, and the joined file must
  // be gone even so.
  EXPECT_EQ(RunToEnd(installer, L"/S /D=file-in-the-way"), 5);
  EXPECT_TRUE(JoinedFiles().empty()) << "the joined file stayed after a refused destination";

  // The relative /D below is resolved from the folder the installer runs in, so dest_ is moved
  // there for ExpectInstalled.
  dest_ = installerDir_.native() / L"Относительная папка";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunToEnd(installer, L"/S \"/LOG=" + LogPath(L"split") + L"\" /D=.\\Относительная папка"), 0);
  // A silent run must finish well under the 5 s pause the wizard takes before joining.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000)) << "paused before joining";
  EXPECT_TRUE(windowsSeen_.empty());
  ExpectInstalled(entries);
  EXPECT_TRUE(JoinedFiles().empty()) << "the joined file stayed";
}

TEST_F(SilentE2E, PasswordMissingOrWrongWritesNothingTheRightOneInstalls) {
  const std::string password = "\xCA\xEB\xFE\xF7-42";  // "Ключ-42" in code page 1251
  const Entries entries = {{.name = "plain.txt", .data = test::Bytes("plain")},
                           Encrypted("two/two.bin", Pattern(60000, 2), password),
                           Encrypted("three.txt", test::Bytes("three"), password)};
  const std::wstring installer = Build(entries);
  // Both the missing and the wrong password end with 4 before the destination is even created.
  EXPECT_EQ(RunToEnd(installer, Silent(L"password-missing")), 4);
  EXPECT_FALSE(std::filesystem::exists(dest_)) << "written without a password";
  EXPECT_NE(LogText().find("no password was given"), std::string::npos) << LogText();
  EXPECT_EQ(RunToEnd(installer, Silent(L"password-wrong", L"/PASSWORD=Ключ-43")), 4);
  EXPECT_FALSE(std::filesystem::exists(dest_)) << "written with a wrong password";
  EXPECT_EQ(RunToEnd(installer, Silent(L"password-right", L"\"/PASSWORD=Ключ-42\"")), 0);
  ExpectInstalled(entries);
  // This one check covers all three runs.
  EXPECT_TRUE(windowsSeen_.empty());
}

TEST_F(SilentE2E, FileHeldOpenFailsAloneAndIsNamedInTheLog) {
  HANDLE busy = nullptr;
  const Entries entries = WithBusyFile(busy);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);
  // busy is closed only after the run, so the file stays held throughout; 2 is the code for a run
  // where some entries failed and the rest installed.
  EXPECT_EQ(RunToEnd(Build(entries), Silent(L"busy")), 2);
  CloseHandle(busy);
  EXPECT_TRUE(windowsSeen_.empty());
  ExpectAllButTheBusyFile();
  const std::string log = LogText();
  EXPECT_NE(log.find("failed\tbusy.dll\t"), std::string::npos) << log;
  EXPECT_NE(log.find("; 2 installed, 1 failed, 0 skipped; exit code 2\r\n"), std::string::npos) << log;
}

TEST_F(SilentE2E, TruncatedInstallerWritesNothing) {
  const std::wstring installer = Build({{.name = "a.bin", .data = Pattern(100000, 5)}});
  // Cutting 5000 bytes off the end damages the installer; exit code 3 must come with no window and
  // no destination.
  std::filesystem::resize_file(installer, std::filesystem::file_size(installer) - 5000);
  EXPECT_EQ(RunToEnd(installer, Silent(L"truncated")), 3);
  EXPECT_TRUE(windowsSeen_.empty()) << "the damage was said in a window";
  EXPECT_FALSE(std::filesystem::exists(dest_));
  EXPECT_NE(LogText().find("exit code 3\r\n"), std::string::npos) << LogText();
}

TEST_F(SilentE2E, OverwriteNoneKeepsExistingFiles) {
  const Entries entries = {{.name = "keep.txt", .data = test::Bytes("new")},
                           {.name = "fresh.txt", .data = test::Bytes("fresh")}};
  std::filesystem::create_directories(dest_);
  std::ofstream(dest_ / "keep.txt", std::ios::binary) << "old";
  // With /OVERWRITE=NONE the existing file is kept and logged as skipped, and the run still exits
  // 0.
  EXPECT_EQ(RunToEnd(Build(entries), Silent(L"overwrite-none", L"/OVERWRITE=NONE")), 0);
  EXPECT_EQ(Installed("keep.txt"), test::Bytes("old"));
  EXPECT_EQ(Installed("fresh.txt"), test::Bytes("fresh"));
  EXPECT_NE(LogText().find("skipped\tkeep.txt\texisting file kept\r\n"), std::string::npos) << LogText();
}

// Without /S the help box lists the switches; a bad switch is named in it
// and ends the program with 10, in silent mode without the box.
TEST_F(SilentE2E, HelpBoxListsTheSwitchesAndABadSwitchEndsWith10) {
  const std::wstring installer = Build({{.name = "a.txt", .data = test::Bytes("a")}});
  {
    WizardProcess setup(installer, L"/?");
    HWND box = setup.WaitForMessageBox(kHelpHeading, kWindowTimeoutMs);
    ASSERT_NE(box, nullptr) << "no help box";
    // Proves TopLevelWindows can see windows at all, which gives meaning to the empty lists in the
    // silent cases.
    EXPECT_FALSE(setup.TopLevelWindows().empty()) << "the window watch sees no windows at all";
    Screenshot(box, L"silent-help-box.png");
    // IDOK is posted so the test does not block on the box's modal loop.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    DWORD code = 99;
    EXPECT_TRUE(setup.WaitForExit(10000, &code));
    EXPECT_EQ(code, 0u);
  }
  {
    WizardProcess setup(installer, L"/Q");
    // The bad switch must be quoted in guillemets in the box text.
    HWND box = setup.WaitForMessageBox(L"«/Q»", kWindowTimeoutMs);
    ASSERT_NE(box, nullptr) << "the bad switch is not named";
    Screenshot(box, L"silent-bad-switch-box.png");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    DWORD code = 0;
    EXPECT_TRUE(setup.WaitForExit(10000, &code));
    EXPECT_EQ(code, 10u);
  }
  // With /S the same bad switch still ends with 10, but only a log note reports it.
  EXPECT_EQ(RunToEnd(installer, L"/S /Q \"/LOG=" + LogPath(L"bad-switch") + L"\""), 10);
  EXPECT_TRUE(windowsSeen_.empty());
  EXPECT_NE(LogText().find("note\tUnknown switch: /Q\r\n"), std::string::npos) << LogText();
  EXPECT_FALSE(std::filesystem::exists(dest_));
}

// The wizard's own exit codes: 0 after Finish, 1 after Cancel.
TEST_F(SilentE2E, WizardEndsWithZeroAfterFinishAndOneAfterCancel) {
  const Entries entries = {{.name = "a.txt", .data = test::Bytes("a")}};
  const std::wstring installer = Build(entries);
  {
    // A log can be asked for in wizard mode too; it records each installed entry.
    WizardProcess wizard(installer, L"\"/LOG=" + LogPath(L"wizard-finish") + L"\"");
    HWND window = WalkToDestination(wizard, L"silent-wizard");
    ASSERT_NE(window, nullptr);
    StartRun(window, L"silent-wizard");
    ASSERT_TRUE(RunReachesFinish(window));
    ClickControl(window, ids::btnDone);
    DWORD code = 99;
    EXPECT_TRUE(wizard.WaitForExit(10000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_NE(LogText().find("installed\ta.txt\r\n"), std::string::npos) << LogText();
  }
  {
    WizardProcess wizard(installer);
    HWND window = wizard.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
    ASSERT_NE(window, nullptr);
    // Cancel on the first page ends the program with 1.
    ClickControl(window, ids::BtnCancel);
    DWORD code = 0;
    EXPECT_TRUE(wizard.WaitForExit(10000, &code));
    EXPECT_EQ(code, 1u);
  }
}

// The session ends while the wizard's run waits at an overwrite question:
// the question closes keeping the file, the run stops before its next
// entry, and the program ends with 1.
TEST_F(SilentE2E, SessionEndStopsTheWizardsRunWithOne) {
  const Entries entries = {{.name = "a.txt", .data = test::Bytes("a")},
                           {.name = "exists.txt", .data = test::Bytes("new")},
                           {.name = "z.bin", .data = Pattern(100000, 9)}};
  std::filesystem::create_directories(dest_);
  std::ofstream(dest_ / "exists.txt", std::ios::binary) << "old";
  WizardProcess wizard(Build(entries), L"\"/LOG=" + LogPath(L"session-end") + L"\"");
  HWND window = nullptr;
  HWND question = RunToOverwriteQuestion(wizard, L"session-end", window);
  ASSERT_NE(question, nullptr) << "no overwrite question";
  DWORD_PTR answer = FALSE;
  // A timeout keeps a hung program from hanging the test; answer starts as FALSE, so only a TRUE
  // reply passes.
  SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &answer);
  EXPECT_EQ(answer, DWORD_PTR{TRUE}) << "the program refused the end of the session";
  DWORD code = 0;
  ASSERT_TRUE(wizard.WaitForExit(20000, &code)) << "the program did not end";
  EXPECT_EQ(code, 1u);
  // a.txt comes before the question and stays, exists.txt keeps its old bytes because the closed
  // question keeps the file, and z.bin after it must not appear.
  EXPECT_EQ(Installed("a.txt"), test::Bytes("a"));
  EXPECT_EQ(Installed("exists.txt"), test::Bytes("old"));
  EXPECT_FALSE(IsInstalled("z.bin")) << "the run went on after the session's end";
  EXPECT_NE(LogText().find("exit code 1\r\n"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace tolmera::testing
