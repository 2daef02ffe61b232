// Keeps a window's keyboard focus across activation: the control that had
// the focus when the window was left gets it back when the window returns;
// otherwise the first control that takes the focus gets it.
#pragma once

#include <windows.h>

namespace tolmera::ui::win32 {

class FocusKeeper {
 public:
  // On WM_ACTIVATE with WA_INACTIVE.
  void Remember(HWND window) {
    const HWND focus = GetFocus();
    lastFocus_ = focus && IsChild(window, focus) ? focus : nullptr;
  }

  // On WM_SETFOCUS of the window itself.
  void Restore(HWND window) const {
    HWND target = lastFocus_;
    if (!target || !IsWindowVisible(target) || !IsWindowEnabled(target)) {
      target = GetNextDlgTabItem(window, nullptr, FALSE);
    }
    if (target) SetFocus(target);
  }

 private:
  HWND lastFocus_ = nullptr;
};

}  // namespace tolmera::ui::win32
