/*
 * Gathers the thread's visible, enabled top-level windows through EnumThreadWindows and disables
 * them; on destruction it enables again only those it disabled that still exist.
 */
#include "ui/win32/disabled_windows.h"

namespace tolmera::ui::win32 {

namespace {

struct Collect {
  HWND keep;
  std::vector<HWND>* windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  const auto* collect = reinterpret_cast<const Collect*>(param);
  // Windows that are already disabled are left out, so they stay disabled afterwards.
  if (window != collect->keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
    collect->windows->push_back(window);
  }
  return TRUE;
}

}  // namespace

ThreadWindowsDisabled::ThreadWindowsDisabled(HWND keep) {
  Collect collect{keep, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&collect));
  for (HWND window : disabled_) EnableWindow(window, FALSE);
}

ThreadWindowsDisabled::~ThreadWindowsDisabled() {
  for (HWND window : disabled_) {
    // IsWindow skips windows that were destroyed while the dialog showed.
    if (IsWindow(window)) EnableWindow(window, TRUE);
  }
}

}  // namespace tolmera::ui::win32
