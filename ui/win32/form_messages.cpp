/*
 * Handles the messages shared by every table-built form, using that form's FormControls and
 * FocusKeeper. Cases that break go on to DefWindowProcW; colour, focus and DPI cases return early.
 */
#include "ui/win32/form_messages.h"

namespace tolmera::ui::win32 {

LRESULT HandleFormMessage(const FormWindow& form, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = form.window;
  switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The brush SurfaceBrush picks is the message's answer, and the DC colours it set apply to
      // the control's text.
      return reinterpret_cast<LRESULT>(
          form.controls.SurfaceBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_ACTIVATE:
      // Only deactivation records the focus; the message still reaches DefWindowProcW.
      if (LOWORD(wParam) == WA_INACTIVE) form.focus.Remember(window);
      break;
    case WM_SETFOCUS:
      form.focus.Restore(window);
      // Returning 0 without DefWindowProcW keeps the focus Restore set.
      return 0;
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      // The window takes its new size first; LOWORD(wParam) is the new horizontal DPI used for the
      // controls.
      form.controls.Layout(LOWORD(wParam));
      return 0;
    }
    case WM_NCDESTROY:
      // Clears the form's own handle through the reference, and the message still goes on to
      // DefWindowProcW.
      form.window = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tolmera::ui::win32
