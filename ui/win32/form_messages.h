// The messages that every window built on a control table answers alike: the
// controls' surface colours, the focus kept while the window is left, a DPI
// change and the window's end. A form's own window procedure answers its own
// messages and passes every other one here.
#pragma once

#include <windows.h>

#include "ui/win32/focus_keeper.h"
#include "ui/win32/form.h"

namespace tolmera::ui::win32 {

struct FormWindow {
  HWND& window;  // the form's handle, cleared at WM_NCDESTROY
  FormControls& controls;
  FocusKeeper& focus;
};

// Answers `message` for `form`: WM_DPICHANGED moves the window to the
// suggested rectangle and lays the controls out for the new DPI; a message
// that is none of the common ones goes to DefWindowProcW.
LRESULT HandleFormMessage(const FormWindow& form, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tolmera::ui::win32
