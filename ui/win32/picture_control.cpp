/*
 * Implements the picture window class. SetPicture stores a PicturePainter function pointer in
 * GWLP_USERDATA and invalidates the window. Each WM_PAINT then calls that painter with the paint
 * DC and the client rectangle, or fills the rectangle white when none is stored.
 */
#include "ui/win32/picture_control.h"

#include "ui/win32/gdi.h"
#include "ui/win32/window_class.h"

namespace tolmera::ui::win32 {

namespace {

void Paint(HWND window) {
  const PaintScope paint(window);
  RECT client;
  GetClientRect(window, &client);
  const auto painter = reinterpret_cast<PicturePainter>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (painter) {
    // The painter must cover the whole rectangle, since WM_ERASEBKGND is swallowed and nothing
    // else clears the old picture.
    painter(paint.Dc(), client);
  } else {
    FillRect(paint.Dc(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

void RegisterPictureClass(HINSTANCE instance) {
  RegisterWindowClass(instance, {.name = kPictureClass, .procedure = PictureProc, .style = CS_HREDRAW | CS_VREDRAW});
}

void SetPicture(HWND window, PicturePainter painter) {
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(painter));
  // FALSE skips erasing because Paint draws every pixel itself.
  InvalidateRect(window, nullptr, FALSE);
}

}  // namespace tolmera::ui::win32
