// The run as the user meets it: the Finish page only once every file is on
// disk, no button but Cancel during the run, a destination that cannot work
// said once before the run, a destination deeper than 260 characters, and a
// file that another program holds for a moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/install_fixture.h"

namespace tolmera::testing {
namespace {

constexpr wchar_t kEmptyDestination[] = L"Укажите папку для установки.";

std::wstring NoAccess(const std::wstring& folder) {
  return L"Нет доступа к папке «" + folder +
         L"». Выберите другую папку или запустите установку от имени администратора.";
}

// A path as the wide API takes it beyond 260 characters.
std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }

// The size of a file, -1 when it is not there.
int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Long(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  return (int64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// Removes the folder `path` and everything in it, however deep.
void RemoveLongTree(const std::wstring& path) {
  WIN32_FIND_DATAW item;
  const HANDLE search = FindFirstFileW(Long(path + L"\\*").c_str(), &item);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = item.cFileName;
      if (name == L"." || name == L"..") continue;
      if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveLongTree(path + L"\\" + name);
      } else {
        DeleteFileW(Long(path + L"\\" + name).c_str());
      }
    } while (FindNextFileW(search, &item));
    FindClose(search);
  }
  RemoveDirectoryW(Long(path).c_str());
}

std::vector<uint8_t> ReadLong(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  uint8_t buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  CloseHandle(file);
  return bytes;
}

using RunE2E = InstallE2E;

// 400 entries, the last one large: the bar rounds to 100 long before that
// entry is written. The Finish page must find it whole; clicks where Next
// and "Завершить" sit during the run change nothing.
TEST_F(RunE2E, FinishComesOnlyWhenTheLastFileIsWholeAndOnlyCancelWorksMeanwhile) {
  Entries entries;
  for (int i = 0; i < 399; ++i) entries.push_back({.name = "f" + std::to_string(i) + ".txt", .data = Pattern(2000, i)});
  entries.push_back({.name = "zz-last.bin", .data = Pattern(24 << 20, 400), .deflate = true});
  WizardProcess wizard(Build(entries));
  HWND window = WalkToDestination(wizard, L"finish-after-run");
  ASSERT_NE(window, nullptr);
  StartRun(window, L"finish-after-run");
  const std::wstring last = (dest_ / "zz-last.bin").wstring();
  int64_t lastSizeAtFinish = -1;
  int clicks = 0;
  WaitUntil(kRunTimeoutMs, [&] {
    if (IsControlVisible(window, ids::kPanelOfPageFinish)) {
      lastSizeAtFinish = FileSize(last);
      return true;
    }
    if (IsControlVisible(window, ids::kPanelOfPageDestination)) return true;
    // Clicks only while the last file is still being written: once it is
    // whole the Finish page may come, and "Завершить" would then take them.
    if (FileSize(last) < static_cast<int64_t>(entries.back().data.size())) {
      ClickWhereControlSits(window, ids::btnNext);
      ClickWhereControlSits(window, ids::btnDone);
      ++clicks;
    }
    return false;
  });
  ASSERT_TRUE(IsControlVisible(window, ids::kPanelOfPageFinish)) << "no Finish page";
  EXPECT_EQ(lastSizeAtFinish, static_cast<int64_t>(entries.back().data.size())) << "Finish before the last file was whole";
  EXPECT_GT(clicks, 0) << "the run ended before a click: the test proves nothing";
  EXPECT_FALSE(wizard.WaitForExit(0)) << "a click during the run ended the program";
  EXPECT_EQ(ControlText(window, ids::Label41).find(L"ошибками"), std::wstring::npos);
  ExpectInstalled(entries);
  Finish(wizard, window, L"finish-after-run");
}

// Each destination that cannot work gets one box, and the page stays; nothing
// is written anywhere.
TEST_F(RunE2E, DestinationsThatCannotWorkAreSaidOnceBeforeTheRun) {
  const auto fileInPlace = destRoot_.native() / L"occupied";
  std::ofstream(fileInPlace, std::ios::binary) << "a file";
  std::wstring missingDrive;
  for (wchar_t drive = L'S'; drive <= L'Y' && missingDrive.empty(); ++drive) {
    const std::wstring root = std::wstring(1, drive) + L":\\";
    if (GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) missingDrive = root + L"Программа";
  }
  ASSERT_FALSE(missingDrive.empty()) << "every drive letter is taken";
  struct Case {
    const wchar_t* name;
    std::wstring field, box;
  };
  std::vector<Case> cases = {
      {L"empty", L"", kEmptyDestination},
      {L"file-in-place", fileInPlace.wstring(), NoAccess(fileInPlace.wstring())},
      {L"below-a-file", fileInPlace.wstring() + L"\\sub", NoAccess(fileInPlace.wstring() + L"\\sub")},
      {L"missing-drive", missingDrive, NoAccess(missingDrive)},
  };
  // Drive R: on a read-only mount, when the Windows test stage could make one.
  const std::wstring readOnly = L"R:\\Программа";
  if (GetDriveTypeW(L"R:\\") != DRIVE_NO_ROOT_DIR) cases.push_back({L"read-only-mount", readOnly, NoAccess(readOnly)});
  WizardProcess wizard(Build({{.name = "a.txt", .data = test::Bytes("a")}}));
  HWND window = WalkToDestination(wizard, L"destination-checks");
  ASSERT_NE(window, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetControlText(window, ids::EndDirEdit, c.field);
    // Next waits for the box, which comes from inside the click: posted.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(ids::btnNext, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, ids::btnNext)));
    HWND box = wizard.WaitForMessageBox(c.box, kWindowTimeoutMs);
    ASSERT_NE(box, nullptr) << "no box";
    EXPECT_EQ(WindowText(box), L"Setup");
    Screenshot(box, std::wstring(L"destination-") + c.name + L".png");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil(10000, [&] { return !IsWindowVisible(box); }));
    EXPECT_EQ(wizard.WaitForMessageBox(L"", 500), nullptr) << "a second box";
    EXPECT_TRUE(IsControlVisible(window, ids::kPanelOfPageDestination)) << "the page did not stay";
  }
  EXPECT_EQ(ReadFileBytes(fileInPlace), test::Bytes("a file"));
  EXPECT_EQ(GetFileAttributesW(missingDrive.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(readOnly.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(std::filesystem::exists(installerDir_.native() / "a.txt"));
}

TEST_F(RunE2E, DestinationThreeHundredCharactersDeepInstalls) {
  const std::wstring top = destRoot_.native().wstring() + L"\\Очень длинное имя папки установки";
  std::wstring deep = top;
  while (deep.size() < 300) deep += L"\\Очень длинное имя папки установки";
  dest_ = deep;
  const Entries entries = {{.name = "top.txt", .data = test::Bytes("top")},
                           {.name = "sub/inner.bin", .data = Pattern(300000, 5), .deflate = true}};
  WizardProcess wizard(Build(entries));
  HWND window = WalkToDestination(wizard, L"long-path");
  ASSERT_NE(window, nullptr);
  StartRun(window, L"long-path");
  ASSERT_TRUE(RunReachesFinish(window));
  EXPECT_EQ(ControlText(window, ids::Label41).find(L"ошибками"), std::wstring::npos);
  for (const auto& entry : entries) {
    std::wstring name(entry.name.begin(), entry.name.end());
    std::replace(name.begin(), name.end(), L'/', L'\\');
    EXPECT_EQ(ReadLong(deep + L"\\" + name), entry.data) << entry.name;
  }
  Finish(wizard, window, L"long-path");
  RemoveLongTree(top);
}

// A scanner holds the file being replaced for a second: the replacement waits
// for it instead of failing.
TEST_F(RunE2E, FileHeldForASecondIsStillInstalled) {
  const Entries entries = {{.name = "held.dll", .data = test::Bytes("new version")},
                           {.name = "other.txt", .data = test::Bytes("other")}};
  std::filesystem::create_directories(dest_);
  std::ofstream(dest_ / "held.dll", std::ios::binary) << "old version";
  WizardProcess wizard(Build(entries));
  HWND window = nullptr;
  HWND question = RunToOverwriteQuestion(wizard, L"held-file", window);
  ASSERT_NE(question, nullptr) << "no overwrite question";
  const HANDLE held = CreateFileW((dest_ / "held.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ClickControl(question, ids::OverwriteButton1);
  Sleep(1000);
  CloseHandle(held);
  ASSERT_TRUE(RunReachesFinish(window));
  EXPECT_EQ(wizard.WaitForMessageBox(kFailureText, 0), nullptr) << "the held file failed";
  EXPECT_EQ(ControlText(window, ids::Label41).find(L"ошибками"), std::wstring::npos);
  ExpectInstalled(entries);
  Finish(wizard, window, L"held-file");
}

}  // namespace
}  // namespace tolmera::testing
