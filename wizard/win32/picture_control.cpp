/*
 * Registers a window class whose windows paint the Picture value held in their GWLP_USERDATA slot.
 * SetPicture stores a new value and invalidates the window. WM_PAINT then draws that picture over
 * the whole client area.
 */
#include "wizard/win32/picture_control.h"

#include "wizard/win32/gdi.h"
#include "wizard/win32/window_class.h"

namespace tolmera::wizard::win32 {

namespace {

void Paint(HWND window) {
  const PaintScope paint(window);
  RECT client;
  GetClientRect(window, &client);
  PaintPicture(paint.Dc(), client, static_cast<Picture>(GetWindowLongPtrW(window, GWLP_USERDATA)));
}

LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      // The paint covers every pixel, so skipping the erase avoids flicker.
      return 1;  // WM_PAINT covers every pixel
    case WM_NCHITTEST:
      // Clicks fall through to the window beneath, which belongs to the same thread.
      return HTTRANSPARENT;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

void RegisterPictureClass(HINSTANCE instance) {
  // Resizing repaints the whole window, because the picture is scaled to the client size.
  RegisterWindowClass(instance, {.name = kPictureClass, .procedure = PictureProc, .style = CS_HREDRAW | CS_VREDRAW});
}

void SetPicture(HWND window, Picture picture) {
  SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(picture));
  // FALSE: no erase is requested, since Paint fills everything.
  InvalidateRect(window, nullptr, FALSE);
}

}  // namespace tolmera::wizard::win32
