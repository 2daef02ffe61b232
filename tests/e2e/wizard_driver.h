// Drives a running wizard from outside, as a user would: starts the program,
// finds its windows, reads texts, clicks buttons, takes screenshots.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolmera::testing {

// A started program and its windows. The destructor ends it if it still runs.
class WizardProcess {
 public:
  // Starts `exePath` in its own folder, `arguments` after its quoted name on
  // the command line. Throws std::runtime_error on failure.
  explicit WizardProcess(const std::wstring& exePath, const std::wstring& arguments = L"");
  ~WizardProcess();
  WizardProcess(const WizardProcess&) = delete;
  WizardProcess& operator=(const WizardProcess&) = delete;

  // The visible top-level window of class `windowClass` that belongs to the
  // process, or nullptr after `timeoutMs`.
  HWND WaitForWindow(const wchar_t* windowClass, DWORD timeoutMs) const;
  // Any top-level window of that class, visible or not.
  HWND FindWindowOfClass(const wchar_t* windowClass) const;
  // Every top-level window of the process, visible or not.
  std::vector<HWND> TopLevelWindows() const;
  // A visible message box (class #32770) of the process whose text contains `text`.
  HWND WaitForMessageBox(const std::wstring& text, DWORD timeoutMs) const;

  // True when the process ended within `timeoutMs`; its exit code in `exitCode`.
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr) const;
  DWORD Id() const { return info_.dwProcessId; }

 private:
  PROCESS_INFORMATION info_{};
};

std::wstring WindowText(HWND window);
std::wstring ControlText(HWND parent, int id);
bool IsControlVisible(HWND parent, int id);
bool IsControlEnabled(HWND parent, int id);
bool IsControlChecked(HWND parent, int id);
// Clicks a button the way the user does (BM_CLICK, processed by the program);
// a disabled or hidden button takes no click.
void ClickControl(HWND parent, int id);
// Clicks the point where the control `id` sits, as the mouse would: whatever
// visible, enabled window is there (the button, or the window behind a
// hidden one) gets the click.
void ClickWhereControlSits(HWND parent, int id);
// Puts `text` into a control (an edit field) as typing it would leave it.
void SetControlText(HWND parent, int id, const std::wstring& text);
// The position of a progress bar control (PBM_GETPOS).
int ProgressPosition(HWND parent, int id);

// Polls `condition` every 50 ms; false when it still fails after `timeoutMs`.
bool WaitUntil(DWORD timeoutMs, const std::function<bool()>& condition);

// What a file on disk carries besides its bytes.
struct FileFacts {
  bool exists = false;
  DWORD attributes = 0;
  FILETIME lastWrite{};  // UTC
};
FileFacts ReadFileFacts(const std::wstring& path);
// The UTC time that an MS-DOS date and time, read as local time, stand for.
FILETIME DosTimeAsUtc(uint16_t dosDate, uint16_t dosTime);

// Puts a copy of `replacement` in place of the file `path` while it lives;
// the original comes back afterwards.
class ReplacedFile {
 public:
  ReplacedFile(std::wstring path, const std::wstring& replacement);
  ~ReplacedFile();
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  bool Replaced() const { return replaced_; }

 private:
  std::wstring path_, saved_;
  bool moved_ = false, replaced_ = false;
};

// The whole content of a UTF-16 file; empty when it cannot be read.
std::wstring ReadUtf16File(const std::wstring& path);

// Saves what the screen shows of `window` (frame included) as a PNG file.
bool SaveScreenshot(HWND window, const std::wstring& path);

// The folder for screenshots: %TOLMERA_ARTIFACTS% (a Unix or Windows path),
// created when missing; empty when the variable is not set.
std::wstring ArtifactsFolder();
// A Unix path as Wine's Z: drive sees it; other paths unchanged.
std::wstring WindowsPath(const std::wstring& path);

}  // namespace tolmera::testing
