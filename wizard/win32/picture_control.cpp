#include "wizard/win32/picture_control.h"

#include "wizard/win32/gdi.h"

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
      return 1;  // WM_PAINT covers every pixel
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

void RegisterPictureClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = PictureProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kPictureClass;
  RegisterClassExW(&windowClass);
}

void SetPicture(HWND window, Picture picture) {
  SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(picture));
  InvalidateRect(window, nullptr, FALSE);
}

}  // namespace tolmera::wizard::win32
