// What the end-to-end installation tests share: installers made by the
// builder around archives of given entries, and a walk through the wizard's
// pages as a user clicks them, with a screenshot of each page.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"
#include "tools/pack/installer_builder.h"
#include "wizard/win32/control_ids.h"

namespace tolmera::testing {

namespace ids = wizard::ids;
using Entries = std::vector<test::ZipEntrySpec>;

constexpr DWORD kRunTimeoutMs = 120000;
constexpr wchar_t kWrongPassword[] = L"Неверный пароль";
constexpr wchar_t kFailureText[] =
    L"Некоторые файлы не были созданы.\n\rЗакройте все программы и повторите установку.";

// `size` bytes of words from a small alphabet: deflate shrinks them, but not
// to nothing, so a large file spans many blocks and reads.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = (seed >> 16) % 7 == 0 ? ' ' : static_cast<uint8_t>('a' + (seed >> 20) % 16);
  }
  return bytes;
}

// A stored entry under the traditional cipher with `password` (bytes as the
// system's ANSI code page spells it).
inline test::ZipEntrySpec Encrypted(std::string name, std::vector<uint8_t> data, const std::string& password) {
  return test::TraditionalStoredEntry(std::move(name), std::move(data), password);
}

inline std::wstring TempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

inline std::wstring JoinedFile() { return TempFolder() + L"\\arh.tmp"; }

// Every temporary file a copy of the wizard joins into: arh.tmp, arh-1.tmp, ...
inline std::vector<std::wstring> JoinedFiles() {
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW item;
  const HANDLE search = FindFirstFileW((TempFolder() + L"\\arh*.tmp").c_str(), &item);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    found.push_back(TempFolder() + L"\\" + item.cFileName);
  } while (FindNextFileW(search, &item));
  FindClose(search);
  return found;
}

class InstallE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    stub_ = StubPath();
    ASSERT_FALSE(stub_.empty()) << "TOLMERA_STUB names the stub to test";
    dest_ = destRoot_.native() / L"Program Files" / L"Моя программа";
    for (const auto& joined : JoinedFiles()) DeleteFileW(joined.c_str());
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

  // Walks to the Destination page, starts the run and waits for the first
  // overwrite question, which it returns; nullptr when any of that fails.
  HWND RunToOverwriteQuestion(WizardProcess& wizard, const std::wstring& shot, HWND& window) {
    window = WalkToDestination(wizard, shot);
    if (window == nullptr) return nullptr;
    StartRun(window, shot);
    return WaitDuringRun(window, [&](DWORD wait) { return wizard.WaitForWindow(ids::kOverwriteFormClass, wait); });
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

  // The three-entry installation whose middle file, "busy.dll", already
  // lies in the destination, held open by another program that shares it
  // with nobody; close the handle returned when done.
  Entries WithBusyFile(HANDLE& busy) const {
    std::filesystem::create_directories(dest_);
    std::ofstream(dest_ / "busy.dll", std::ios::binary) << "in use";
    busy = CreateFileW((dest_ / "busy.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    return {{.name = "a.txt", .data = test::Bytes("a")},
            {.name = "busy.dll", .data = test::Bytes("new busy")},
            {.name = "z.txt", .data = test::Bytes("z")}};
  }
  // After a run over WithBusyFile's entries: all but the busy file installed.
  void ExpectAllButTheBusyFile() const {
    EXPECT_EQ(Installed("a.txt"), test::Bytes("a"));
    EXPECT_EQ(Installed("z.txt"), test::Bytes("z"));
    EXPECT_EQ(Installed("busy.dll"), test::Bytes("in use")) << "the busy file keeps its bytes";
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

}  // namespace tolmera::testing
