/*
 * Finds DPI values and window sizes with the per-window DPI functions, looked up in user32 at run
 * time. Where the system lacks them, it falls back to the screen's DPI and to the sizing call that
 * knows nothing of DPI.
 */
#include "ui/win32/dpi.h"

namespace tolmera::ui::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// Looks a function of user32 up by name; nullptr where the system lacks it.
template <typename Function>
Function User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // The step through void* avoids a direct cast between FARPROC and an unrelated function pointer
  // type.
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

UINT SystemDpi() {
  const WindowDc screen(nullptr);
  const int dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
  // A zero or failed answer falls back to the design DPI.
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
  // The static looks the function up only once per process.
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return dpi;
  }
  return SystemDpi();
}

RECT ScaleBounds(int left, int top, int width, int height, UINT dpi) {
  // Right and bottom are scaled from the far edges rather than by adding a scaled width, so two
  // boxes that meet in design units still meet after rounding.
  return RECT{Scale(left, dpi), Scale(top, dpi), Scale(left + width, dpi), Scale(top + height, dpi)};
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  RECT rect = ScaleBounds(0, 0, clientWidth, clientHeight, dpi);
  if (adjustForDpi) {
    adjustForDpi(&rect, style, FALSE, exStyle, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

Font MakeFont(const wchar_t* face, int points, bool bold, UINT dpi) {
  LOGFONTW font{};
  // A negative height asks for the character height: 8 points at 96 DPI gives -MulDiv(8, 96, 72) =
  // -11 pixels.
  font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfQuality = CLEARTYPE_QUALITY;
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return Font(CreateFontIndirectW(&font));
}

}  // namespace tolmera::ui::win32
