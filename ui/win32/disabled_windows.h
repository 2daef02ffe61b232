// While a modal dialog shows, the application's other windows take no input.
#pragma once

#include <windows.h>

#include <vector>

namespace tolmera::ui::win32 {

// Disables every visible, enabled top-level window of the calling thread
// (except `keep`) for its lifetime, and enables them again when it ends,
// whichever way the dialog ended.
class ThreadWindowsDisabled {
 public:
  explicit ThreadWindowsDisabled(HWND keep = nullptr);
  ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
  ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;
  ~ThreadWindowsDisabled();

 private:
  std::vector<HWND> disabled_;
};

}  // namespace tolmera::ui::win32
