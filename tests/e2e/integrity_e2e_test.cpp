// Installers that are not whole, and copies started side by side: a cut or
// altered download is refused with one message before anything is written,
// and each copy of a split installer joins into a temporary file of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/e2e/install_fixture.h"

namespace tolmera::testing {
namespace {

constexpr wchar_t kDamagedText[] = L"Файл установки повреждён или загружен не полностью. Загрузите его снова.";

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) { return ReadFileBytes(path); }

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// The names in `folder`, sorted.
std::vector<std::wstring> Listing(const std::filesystem::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename().wstring());
  std::sort(names.begin(), names.end());
  return names;
}

class IntegrityE2E : public InstallE2E {
 protected:
  // An archive whose bulk is one deflated entry.
  const Entries entries_ = {{.name = "readme.txt", .data = test::Bytes("read me")},
                            {.name = "bin/core.dll", .data = Pattern(2 << 20, 11), .deflate = true},
                            {.name = "last.txt", .data = test::Bytes("last")}};
};

// Each damaged installer shows the damage box (the one-file ones at once),
// shows no wizard, and ends leaving its folder and %TEMP% as they were.
TEST_F(IntegrityE2E, CutOrAlteredInstallersAreRefusedBeforeAnythingIsWritten) {
  const auto whole = FileBytes(Build(entries_));
  const auto stubSize = std::filesystem::file_size(std::filesystem::path(stub_));
  const std::string coreName = "bin/core.dll";
  const auto nameAt = std::search(whole.begin(), whole.end(), coreName.begin(), coreName.end()) - whole.begin();
  auto flipped = whole;
  flipped[nameAt + coreName.size() + 5000] ^= 0x10;  // inside the deflated data

  struct Case {
    const wchar_t* name;
    std::vector<uint8_t> exe;
    bool split = false;
  };
  std::vector<Case> cases = {
      {L"cut-in-archive", Cut(whole, whole.size() * 3 / 4)},
      {L"cut-in-trailer", Cut(whole, whole.size() - 3)},
      {L"cut-in-header", Cut(whole, stubSize + 10000)},
      {L"flipped-byte", flipped},
      {L"cut-first-part", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    const auto setup = folder.native() / L"Setup.exe";
    if (c.split) {
      // Setup.000, the first part file, loses its last kilobyte (and so its trailer).
      Build(entries_, 600000);
      for (const auto& item : std::filesystem::directory_iterator(installerDir_.native())) {
        std::filesystem::copy_file(item.path(), folder.native() / item.path().filename());
      }
      const auto part = folder.native() / L"Setup.000";
      const auto bytes = FileBytes(part);
      WriteBytes(part, Cut(bytes, bytes.size() - 1000));
    } else {
      WriteBytes(setup, c.exe);
    }
    const auto before = Listing(folder.native());
    const ULONGLONG started = GetTickCount64();
    WizardProcess wizard(setup.wstring());
    HWND box = wizard.WaitForMessageBox(kDamagedText, kWindowTimeoutMs);
    ASSERT_NE(box, nullptr) << "no damage message";
    if (!c.split) EXPECT_LT(GetTickCount64() - started, 4000u) << "a one-file installer waited";
    EXPECT_EQ(WindowText(box), L"Setup");
    Screenshot(box, std::wstring(L"damaged-") + c.name + L".png");
    EXPECT_EQ(wizard.WaitForWindow(ids::kMainWindowClass, 0), nullptr) << "the wizard showed";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(wizard.WaitForExit(10000)) << "the program did not end";
    EXPECT_EQ(Listing(folder.native()), before) << "something was written beside the installer";
    EXPECT_TRUE(JoinedFiles().empty()) << "a temporary file stayed";
  }
}

// Two copies of one split installer, started together: each joins into its
// own temporary file, each installs, and neither removes the other's file.
TEST_F(IntegrityE2E, TwoCopiesOfOneSplitInstallerBothInstall) {
  const std::wstring setup = Build(entries_, 600000);
  WizardProcess first(setup);
  WizardProcess second(setup);
  HWND firstWindow = first.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
  HWND secondWindow = second.WaitForWindow(ids::kMainWindowClass, kWindowTimeoutMs);
  ASSERT_NE(firstWindow, nullptr);
  ASSERT_NE(secondWindow, nullptr);
  ASSERT_EQ(JoinedFiles().size(), 2u) << "the copies did not join into two files";

  const auto destinations = {destRoot_.native() / L"first", destRoot_.native() / L"second"};
  int copy = 0;
  for (const auto& destination : destinations) {
    WizardProcess& wizard = copy == 0 ? first : second;
    const std::wstring shot = L"two-copies-" + std::to_wstring(++copy);
    dest_ = destination;
    HWND window = WalkToDestination(wizard, shot);
    ASSERT_NE(window, nullptr);
    StartRun(window, shot);
    ASSERT_TRUE(RunReachesFinish(window)) << shot;
    ExpectInstalled(entries_);
    Finish(wizard, window, shot);
    EXPECT_EQ(JoinedFiles().size(), 2u - copy) << "after copy " << copy << " ended";
  }
}

}  // namespace
}  // namespace tolmera::testing
