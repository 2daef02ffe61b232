/*
 * Starts the wizard as a child process and drives it from outside through window messages.
 * Top-level windows are found by enumerating every top-level window and keeping the first one
 * whose owning process, class, visibility and (optionally) text match. Waits poll every 50 ms
 * until a deadline. Control helpers reach dialog children by id through GetDlgItem. File helpers
 * swap a file aside for a test and restore it afterwards. Screenshots copy screen pixels into a
 * top-down 32-bit bitmap, reorder them to RGB and pass them to WritePng.
 */
#include "tests/e2e/wizard_driver.h"

#include <commctrl.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "tests/e2e/png_file.h"

namespace tolmera::testing {

namespace {

// Criteria handed to MatchWindow through LPARAM; a null `text` skips the text test, and `found`
// stays null when nothing matches.
struct Search {
  DWORD processId;
  const wchar_t* windowClass;
  bool visibleOnly;
  const std::wstring* text;
  HWND found;
};

bool ContainsText(HWND window, const std::wstring& text) {
  bool found = false;
  // A capturing lambda cannot be passed as a callback pointer, so its address travels in LPARAM
  // and the capture-less callback below calls it for every descendant.
  auto visit = [&](HWND child) {
    if (WindowText(child).find(text) != std::wstring::npos) found = true;
  };
  if (WindowText(window).find(text) != std::wstring::npos) return true;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        (*reinterpret_cast<decltype(visit)*>(param))(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&visit));
  return found;
}

// Returning FALSE stops EnumWindows at the first match; TRUE keeps it looking. Class names longer
// than 127 characters are cut off and then never match.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId) return TRUE;
  wchar_t name[128];
  GetClassNameW(window, name, 128);
  if (wcscmp(name, search->windowClass) != 0) return TRUE;
  if (search->visibleOnly && !IsWindowVisible(window)) return TRUE;
  if (search->text != nullptr && !ContainsText(window, *search->text)) return TRUE;
  search->found = window;
  return FALSE;
}

// `search` is taken by value, so `found` is local to this call and must start as nullptr.
HWND FindTopLevel(Search search) {
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The probe runs at least once, even with a timeout of 0; with 1000 ms it runs about 20 times.
template <typename Probe>
HWND Poll(DWORD timeoutMs, Probe probe) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (HWND window = probe()) return window;
    if (GetTickCount64() >= end) return nullptr;
    Sleep(50);
  }
}

}  // namespace

WizardProcess::WizardProcess(const std::wstring& exePath, const std::wstring& arguments) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // For exePath C:\w\setup.exe and arguments /S this builds "C:\w\setup.exe" /S; the buffer is
  // non-const because CreateProcessW may write into it.
  std::wstring commandLine = L"\"" + exePath + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  const std::wstring folder = exePath.substr(0, exePath.find_last_of(L'\\'));
  if (!CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &info_)) {
    throw std::runtime_error("cannot start the wizard");
  }
}

WizardProcess::~WizardProcess() {
  // A zero wait that times out means the process still runs. It is ended with exit code 1 and
  // given up to 5 s to go before both handles are closed.
  if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

HWND WizardProcess::WaitForWindow(const wchar_t* windowClass, DWORD timeoutMs) const {
  return Poll(timeoutMs, [&] { return FindTopLevel({Id(), windowClass, true, nullptr, nullptr}); });
}

HWND WizardProcess::FindWindowOfClass(const wchar_t* windowClass) const {
  return FindTopLevel({Id(), windowClass, false, nullptr, nullptr});
}

std::vector<HWND> WizardProcess::TopLevelWindows() const {
  struct Owned {
    DWORD processId;
    std::vector<HWND> windows;
  } owned{Id(), {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* search = reinterpret_cast<Owned*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == search->processId) search->windows.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&owned));
  return owned.windows;
}

HWND WizardProcess::WaitForMessageBox(const std::wstring& text, DWORD timeoutMs) const {
  // #32770 is the dialog class message boxes use; ContainsText also searches the box's children,
  // where the message text sits.
  return Poll(timeoutMs, [&] { return FindTopLevel({Id(), L"#32770", true, &text, nullptr}); });
}

bool WizardProcess::WaitForExit(DWORD timeoutMs, DWORD* exitCode) const {
  if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
  // The exit code is read only after the process has ended, and only when a pointer is given.
  if (exitCode != nullptr) GetExitCodeProcess(info_.hProcess, exitCode);
  return true;
}

std::wstring WindowText(HWND window) {
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // One extra character leaves room for the terminator. WM_GETTEXT returns the count copied, and
  // the resize trims to that count.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text;
}

std::wstring ControlText(HWND parent, int id) {
  HWND control = GetDlgItem(parent, id);
  // A marker instead of an empty string lets a missing control be told apart from an empty one.
  return control != nullptr ? WindowText(control) : L"<no control>";
}

bool IsControlVisible(HWND parent, int id) { return IsWindowVisible(GetDlgItem(parent, id)) != 0; }

bool IsControlEnabled(HWND parent, int id) { return IsWindowEnabled(GetDlgItem(parent, id)) != 0; }

bool IsControlChecked(HWND parent, int id) {
  // An indeterminate check box counts as unchecked.
  return SendMessageW(GetDlgItem(parent, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ClickControl(HWND parent, int id) {
  HWND control = GetDlgItem(parent, id);
  // BM_CLICK would press a disabled or hidden button too; a user cannot.
  if (!IsWindowEnabled(control) || !IsWindowVisible(control)) return;
  SendMessageW(control, BM_CLICK, 0, 0);
}

void ClickWhereControlSits(HWND parent, int id) {
  RECT bounds;
  GetWindowRect(GetDlgItem(parent, id), &bounds);
  // The centre of the control in screen coordinates: for left 100, right 180, top 50 and bottom 74
  // it is (140, 62), then made client-relative.
  POINT point{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  ScreenToClient(parent, &point);
  HWND target = ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
  if (target == nullptr) return;
  // A child other than the parent gets BM_CLICK. When only the parent itself is at that point, it
  // receives a button-down and button-up pair there.
  if (target != parent) {
    SendMessageW(target, BM_CLICK, 0, 0);
    return;
  }
  const LPARAM at = MAKELPARAM(point.x, point.y);
  SendMessageW(parent, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(parent, WM_LBUTTONUP, 0, at);
}

void SetControlText(HWND parent, int id, const std::wstring& text) {
  SendMessageW(GetDlgItem(parent, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int ProgressPosition(HWND parent, int id) {
  return static_cast<int>(SendMessageW(GetDlgItem(parent, id), PBM_GETPOS, 0, 0));
}

bool WaitUntil(DWORD timeoutMs, const std::function<bool()>& condition) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(50);
  }
}

FileFacts ReadFileFacts(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // On failure the default FileFacts is returned, with `exists` false.
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
  return {true, data.dwFileAttributes, data.ftLastWriteTime};
}

FILETIME DosTimeAsUtc(uint16_t dosDate, uint16_t dosTime) {
  FILETIME local{}, utc{};
  DosDateTimeToFileTime(dosDate, dosTime, &local);
  // The conversion from local time uses the current time-zone rules.
  LocalFileTimeToFileTime(&local, &utc);
  return utc;
}

ReplacedFile::ReplacedFile(std::wstring path, const std::wstring& replacement)
    : path_(std::move(path)), saved_(path_ + L".saved") {
  // A leftover .saved file is overwritten. The copy is tried only after the move succeeded, so a
  // failed copy still leaves `moved_` set and the destructor restores the original.
  moved_ = MoveFileExW(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  replaced_ = moved_ && CopyFileW(replacement.c_str(), path_.c_str(), FALSE) != 0;
}

ReplacedFile::~ReplacedFile() {
  if (!moved_) return;
  // The copy may be absent when CopyFileW failed; the original goes back in either case.
  DeleteFileW(path_.c_str());
  MoveFileExW(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::wstring ReadUtf16File(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  // The byte count is halved, so an odd last byte is dropped. A byte-order mark, if present, stays
  // as the first character.
  std::wstring text(GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
  DWORD read = 0;
  ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
  CloseHandle(file);
  return text;
}

bool SaveScreenshot(HWND window, const std::wstring& path) {
  // Raising and repainting the window, then pausing 300 ms, lets the screen show its current
  // state. The pixels come from the screen, so anything covering the window is captured too.
  SetForegroundWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(300);
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;  // the window is gone
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return false;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // The bits are read directly below, so pending GDI work must finish first.
  GdiFlush();

  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  const auto* bgra = static_cast<const uint8_t*>(bits);
  // BGRA to RGB without alpha: a 400×300 window gives 120000 pixels and 360000 bytes, and pixel i
  // takes red from byte 4i+2.
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    rgb[i * 3] = bgra[i * 4 + 2];
    rgb[i * 3 + 1] = bgra[i * 4 + 1];
    rgb[i * 3 + 2] = bgra[i * 4];
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return WritePng(path, width, height, rgb);
}

std::wstring WindowsPath(const std::wstring& path) {
  // For example, /tmp/a becomes Z:\tmp\a; relative and Windows paths come back unchanged.
  if (path.empty() || path[0] != L'/') return path;
  std::wstring windows = L"Z:" + path;
  for (wchar_t& c : windows) {
    if (c == L'/') c = L'\\';
  }
  return windows;
}

std::wstring ArtifactsFolder() {
  wchar_t buffer[1024];
  const DWORD n = GetEnvironmentVariableW(L"TOLMERA_ARTIFACTS", buffer, 1024);
  // 0 means the variable is unset. A result of 1024 or more is the size needed, meaning the buffer
  // was too small.
  if (n == 0 || n >= 1024) return {};
  const std::wstring folder = WindowsPath(buffer);
  std::error_code ignored;
  // Creation errors are ignored, and the folder is returned either way.
  std::filesystem::create_directories(std::filesystem::path(folder), ignored);
  return folder;
}

}  // namespace tolmera::testing
