// Unattended installation over real installer files: the wizard's run behind
// a view that shows nothing, its exit codes and its log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "container/container_checksum.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "tests/container/container_test_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"
#include "wizard/absolute_path.h"
#include "wizard/setup_log_file.h"
#include "wizard/unattended.h"

namespace tolmera::wizard {
namespace {

using testing::TempDir;

// Relative paths join the current folder; "." and ".." are resolved, "/" becomes "\" and a
// trailing separator is dropped. "\Apps" takes the current drive. "D:sub" uses the current folder
// only when its drive matches, otherwise that drive's root. UNC paths resolve ".." within the
// share.
TEST(AbsolutePath, RelativePathsAreTakenFromTheCurrentFolder) {
  struct Case {
    std::u16string path, current, absolute;
  };
  const Case cases[] = {
      {u"C:\\Program Files\\App", u"D:\\x", u"C:\\Program Files\\App"},
      {u"App", u"C:\\Users\\Me", u"C:\\Users\\Me\\App"},
      {u"..\\Моя папка\\.\\App\\", u"C:\\Users\\Me", u"C:\\Users\\Моя папка\\App"},
      {u"..\\..\\..\\x", u"C:\\a", u"C:\\x"},  // ".." stops at the root
      {u"\\Apps/New", u"C:\\Users\\Me", u"C:\\Apps\\New"},
      {u"D:sub", u"D:\\work", u"D:\\work\\sub"},
      {u"E:sub", u"D:\\work", u"E:\\sub"},
      {u"..", u"C:\\a", u"C:\\"},
      {u"\\\\server\\share\\a\\..\\b", u"C:\\", u"\\\\server\\share\\b"},
      {u"Setup files", u"\\\\server\\share\\in", u"\\\\server\\share\\in\\Setup files"},
  };
  for (const auto& c : cases) EXPECT_EQ(AbsolutePath(c.path, c.current), c.absolute);
}

// A log whose stream can act when a line arrives, or refuse it as a full disk does.
class HookedStream : public platform::MemoryStream {
 public:
  // Receives the bytes of each Write after they are stored; the tests treat each call as one log
  // line.
  std::function<void(const std::string&)> onLine;
  bool full = false;
  size_t Write(const void* buffer, size_t count) override {
    // While full is set, a write stores nothing, reports 0 bytes and skips onLine.
    if (full) return 0;
    const size_t written = platform::MemoryStream::Write(buffer, count);
    if (onLine) onLine(std::string(static_cast<const char*>(buffer), count));
    return written;
  }
};

// The system's ANSI page is Windows-1251, as on a Russian Windows.
class UnattendedTest : public ::testing::Test {
 protected:
  // Each test runs with the ANSI page set to 1251, and the destructor sets it back to 0.
  UnattendedTest() { platform::SetAnsiCodePage(platform::kCodePage1251); }
  ~UnattendedTest() override { platform::SetAnsiCodePage(0); }
  test::ZipEntrySpec Stored(std::string name, std::string text) {
    return {.name = std::move(name), .data = test::Bytes(text)};
  }
  test::ZipEntrySpec Encrypted(std::string name, std::string text) {
    // Encrypted entries use traditional ZIP encryption, keyed with the Windows-1251 bytes of
    // "Пароль".
    return test::TraditionalStoredEntry(std::move(name), test::Bytes(text),
                                        platform::Utf16ToCodePage(u"Пароль", platform::kCodePage1251));
  }
  // Setup.exe: a PE image, the container with `entries`, its checksum.
  void WriteInstaller(const std::vector<test::ZipEntrySpec>& entries) {
    test::ZipArchiveSpec spec;
    spec.entries = entries;
    dir_.Write("Setup.exe", testing::Concat({testing::MinimalPeImage(),
                                             testing::OneFileContainer("App.zip", test::BuildZip(spec).bytes)}));
    // Sealing the installer makes it count as whole, so only the damage test, which cuts it
    // afterwards, sees ecDamaged.
    container::WriteContainerChecksum(dir_.Path("Setup.exe"));
  }
  // Every call adds a new Start/Finish section to the same log and stream, so Logged can match
  // lines from an earlier run in the same test. The switches always begin with /S.
  TSetupExitCode Install(const std::u16string& switchesLine) {
    log_.Start(dir_.Path("Setup.exe"), dest(), u"now");
    install_ = std::make_unique<TUnattendedInstall>(dir_.Path("Setup.exe"), dest(),
                                                    ParseSetupSwitches(u"Setup.exe /S " + switchesLine), &log_);
    const TSetupExitCode code = install_->Run();
    log_.Finish(u"then", code);
    return code;
  }
  // The destination does not exist before the first run, so Exists on it shows whether anything
  // was written.
  std::u16string dest() const { return out_.Path("Новая папка"); }
  bool DestinationHas(const std::string& name) const { return out_.Exists("Новая папка/" + name); }
  std::string DestinationFile(const std::string& name) const {
    const auto bytes = out_.Read("Новая папка/" + name);
    return std::string(bytes.begin(), bytes.end());
  }
  std::string LogText() const { return std::string(logStream_.Bytes().begin(), logStream_.Bytes().end()); }
  // A line must be followed by CR/LF, but since this is a plain find, it can also match the tail
  // of a longer line.
  bool Logged(const std::string& line) const { return LogText().find(line + "\r\n") != std::string::npos; }

  TempDir dir_;
  TempDir out_;
  TempDir temp_;
  testing::ScopedTempFolder useTemp_{temp_};
  HookedStream logStream_;
  TInstallLog log_{logStream_};
  std::unique_ptr<TUnattendedInstall> install_;
};

TEST_F(UnattendedTest, InstallsEveryEntryAndLogsEachLine) {
  WriteInstaller({Stored("a.txt", "alpha"), Stored("sub/b.txt", "beta")});
  EXPECT_EQ(Install(u""), ecInstalled);
  EXPECT_EQ(DestinationFile("a.txt"), "alpha");
  EXPECT_EQ(DestinationFile("sub/b.txt"), "beta");
  EXPECT_TRUE(Logged("installed\ta.txt"));
  // The entry's "/" is logged as "\".
  EXPECT_TRUE(Logged("installed\tsub\\b.txt"));
  EXPECT_TRUE(Logged("Finished: then; 2 installed, 0 failed, 0 skipped; exit code 0")) << LogText();
}

// Plain entries come first: a password tried only at the encrypted entry
// would have written them already.
TEST_F(UnattendedTest, MissingOrWrongPasswordWritesNothing) {
  WriteInstaller({Stored("plain.txt", "x"), Encrypted("sub/secret.txt", "s1"), Encrypted("z.txt", "s2")});
  // No password, a wrong one, and the right word in different case all give ecPassword, and the
  // destination folder is never created, not even for the plain entry.
  for (const std::u16string switches : {u"", u"/PASSWORD=wrong", u"/PASSWORD=ПАРОЛЬ"}) {
    EXPECT_EQ(Install(switches), ecPassword);
    EXPECT_FALSE(out_.Exists("Новая папка")) << "written with switches: " << platform::Utf16ToUtf8(switches);
  }
  EXPECT_TRUE(Logged("note\tНеверный пароль"));
  EXPECT_TRUE(Logged("note\tThe archive is encrypted and no password was given (/PASSWORD)."));

  // The right one, converted as the password dialog converts it.
  EXPECT_EQ(Install(u"/PASSWORD=Пароль"), ecInstalled);
  EXPECT_EQ(DestinationFile("sub/secret.txt"), "s1");
  EXPECT_EQ(DestinationFile("z.txt"), "s2");
}

TEST_F(UnattendedTest, OverwriteSwitchDecidesAboutExistingFiles) {
  struct Case {
    std::u16string switches;
    std::string older, newer;  // what the files older and newer than their entries hold after the run
  };
  const Case cases[] = {
      {u"", "new", "new"},
      {u"/OVERWRITE=ALL", "new", "new"},
      {u"/OVERWRITE=NONE", "old", "old"},
      {u"/OVERWRITE=NEWER", "new", "old"},
  };
  // Without a switch, existing files are treated as with ALL. NEWER replaces only the file dated
  // ten years back; the one dated now is kept.
  WriteInstaller({Stored("older.txt", "new"), Stored("newer.txt", "new")});  // entries of 2025-01-01
  for (const auto& c : cases) {
    // Both files are rewritten and redated on each pass, because the previous case may have
    // replaced them.
    std::filesystem::create_directories(out_.native() / "Новая папка");
    out_.Write("Новая папка/older.txt", test::Bytes("old"));
    out_.Write("Новая папка/newer.txt", test::Bytes("old"));
    std::filesystem::last_write_time(out_.native() / "Новая папка/newer.txt",
                                     std::filesystem::file_time_type::clock::now());
    std::filesystem::last_write_time(out_.native() / "Новая папка/older.txt",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 3650));
    EXPECT_EQ(Install(c.switches), ecInstalled);
    EXPECT_EQ(DestinationFile("older.txt"), c.older) << platform::Utf16ToUtf8(c.switches);
    EXPECT_EQ(DestinationFile("newer.txt"), c.newer) << platform::Utf16ToUtf8(c.switches);
  }
  EXPECT_TRUE(Logged("skipped\tnewer.txt\texisting file kept"));
}

TEST_F(UnattendedTest, FailedFileIsLoggedWithItsReasonAndTheRestInstalled) {
  WriteInstaller({Stored("a.txt", "alpha"), Stored("blocked.txt", "x"), Stored("c.txt", "gamma")});
  // A directory with a child sits at blocked.txt's path, so that file cannot be written while its
  // neighbours can.
  std::filesystem::create_directories(out_.native() / "Новая папка" / "blocked.txt" / "inner");
  EXPECT_EQ(Install(u""), ecSomeFilesFailed);
  EXPECT_EQ(DestinationFile("a.txt"), "alpha");
  EXPECT_EQ(DestinationFile("c.txt"), "gamma");
  EXPECT_NE(LogText().find("failed\tblocked.txt\tZipArchiver1: "), std::string::npos) << LogText();
  EXPECT_TRUE(Logged("Finished: then; 2 installed, 1 failed, 0 skipped; exit code 2"));
}

// A log on a full disk (the destination's, say) costs its lines, never the
// run: a failed file is still exit 2 and the rest are installed, not a
// damaged installer's 3.
TEST_F(UnattendedTest, LogThatCannotBeWrittenLeavesTheRunAndItsCode) {
  WriteInstaller({Stored("a.txt", "alpha"), Stored("blocked.txt", "x"), Stored("c.txt", "gamma")});
  std::filesystem::create_directories(out_.native() / "Новая папка" / "blocked.txt" / "inner");
  // The disk fills once the first file's line is written.
  logStream_.onLine = [&](const std::string& line) { logStream_.full |= line.starts_with("installed"); };
  EXPECT_EQ(Install(u""), ecSomeFilesFailed);
  EXPECT_EQ(DestinationFile("a.txt"), "alpha");
  EXPECT_EQ(DestinationFile("c.txt"), "gamma");
  EXPECT_EQ(log_.Failed(), 1);
  EXPECT_EQ(log_.Installed(), 2);
  EXPECT_TRUE(LogText().ends_with("installed\ta.txt\r\n")) << LogText();
}

TEST_F(UnattendedTest, DamagedInstallerOrUnusableDestinationWritesNothing) {
  WriteInstaller({Stored("a.txt", "alpha")});
  // A file standing at the destination path makes the run end with ecDestination.
  out_.Write("Новая папка", test::Bytes("a file in the way"));
  EXPECT_EQ(Install(u""), ecDestination);
  std::filesystem::remove(out_.native() / "Новая папка");

  auto bytes = dir_.Read("Setup.exe");
  // Dropping the last 40 bytes breaks the sealed installer, so the run returns ecDamaged before
  // any folder is created; the closing line counts zero of each outcome.
  bytes.resize(bytes.size() - 40);
  dir_.Write("Setup.exe", bytes);
  EXPECT_EQ(Install(u""), ecDamaged);
  EXPECT_FALSE(out_.Exists("Новая папка"));
  EXPECT_TRUE(Logged("Finished: then; 0 installed, 0 failed, 0 skipped; exit code 3"));
}

// A stop asked for while the run goes on (here as the first file is logged)
// ends it there: later entries are not started.
TEST_F(UnattendedTest, StopEndsTheRunWithCancelled) {
  WriteInstaller({Stored("a.txt", "alpha"), Stored("b.txt", "beta"), Stored("c.txt", "gamma")});
  // The stop is requested from inside the log write for a.txt, so b.txt and c.txt are never
  // started, and the run returns ecCancelled with one file installed.
  logStream_.onLine = [this](const std::string& line) {
    if (line.rfind("installed", 0) == 0) install_->RequestStop();
  };
  EXPECT_EQ(Install(u""), ecCancelled);
  EXPECT_EQ(DestinationFile("a.txt"), "alpha");
  EXPECT_FALSE(DestinationHas("b.txt") || DestinationHas("c.txt"));
  EXPECT_TRUE(Logged("Finished: then; 1 installed, 0 failed, 0 skipped; exit code 1")) << LogText();
}

TEST(SetupLogFile, HeaderAtTheStartClosingLineAtTheEnd) {
  TempDir dir;
  {
    TSetupLogFile file(u"setup.log", dir.Path(), u"C:\\Setup.exe", u"C:\\App");
    file.Note(u"a note");
    // Finish returns the code it is given, and ecBadSwitches appears in the log as exit code 10.
    EXPECT_EQ(file.Finish(ecBadSwitches), ecBadSwitches);
  }
  const auto bytes = dir.Read("setup.log");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.rfind("Installer: C:\\Setup.exe\r\nDestination: C:\\App\r\nStarted: ", 0), 0u) << text;
  EXPECT_NE(text.find("note\ta note\r\nFinished: "), std::string::npos);
  EXPECT_NE(text.find("; exit code 10\r\n"), std::string::npos);

  // Without a file name no log is kept, and Log() returns nullptr.
  TSetupLogFile none(std::nullopt, dir.Path(), u"C:\\Setup.exe", u"C:\\App");
  EXPECT_EQ(none.Log(), nullptr);
}

}  // namespace
}  // namespace tolmera::wizard
