// Watching this process's own windows from a second thread, for tests of
// modal dialogs: the test thread runs the dialog's message loop, the watcher
// finds the dialog, looks at it and answers it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

namespace tolmera::testing {

// A visible top-level window of this process of class `className` (a
// registered name or "#32770") that shows `text` in its caption or in one of
// its controls (empty: any), or nullptr after `timeoutMs`.
HWND WaitForOwnWindow(const wchar_t* className, const std::wstring& text, DWORD timeoutMs = 10000);

// The texts of a window's controls, joined by "|".
std::wstring ChildTexts(HWND window);

// Bounds of a control in its parent's client coordinates.
RECT ClientBounds(HWND control);

// Waits on its own thread for the window, then runs `answer` with it there.
// Join (or the destructor) waits for that thread; Found tells whether the
// window appeared.
class WindowWatcher {
 public:
  WindowWatcher(const wchar_t* className, std::wstring text, std::function<void(HWND)> answer);
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;
  ~WindowWatcher() { Join(); }

  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  bool Found() const { return found_; }

 private:
  bool found_ = false;
  std::thread thread_;
};

// Saves a screenshot of `window` as <name> in the artifacts folder
// (%TOLMERA_ARTIFACTS%), when that is set.
void SaveArtifactScreenshot(HWND window, const std::wstring& name);

}  // namespace tolmera::testing
