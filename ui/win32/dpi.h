// Scaling for a per-monitor DPI aware window: the windows are designed in
// 96-DPI units and every bound and font is scaled by the DPI of the monitor
// the window is on. The per-monitor functions are looked up at run time, so
// the stub still starts on systems that lack them (Windows 7 has only the
// system DPI).
#pragma once

#include <windows.h>

#include "ui/win32/gdi.h"

namespace tolmera::ui::win32 {

inline constexpr UINT kDesignDpi = 96;

// The DPI of the monitor `window` is on; the system DPI where the system
// cannot tell per window.
UINT WindowDpi(HWND window);

// A length in 96-DPI units scaled to `dpi`.
inline int Scale(int length, UINT dpi) { return MulDiv(length, static_cast<int>(dpi), kDesignDpi); }

// A rectangle in 96-DPI units scaled to `dpi`. Edges are scaled, not sizes,
// so neighbouring controls stay neighbours at any scale.
RECT ScaleBounds(int left, int top, int width, int height, UINT dpi);

// The outer size of a window whose client area is `clientWidth` x
// `clientHeight` 96-DPI units, at `dpi`.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

// A font of `points` size for `dpi`.
Font MakeFont(const wchar_t* face, int points, bool bold, UINT dpi);

}  // namespace tolmera::ui::win32
