// A child window that shows a picture the application paints (also a plain
// white panel). Mouse input passes through to the window below.
#pragma once

#include <windows.h>

namespace tolmera::ui::win32 {

inline constexpr wchar_t kPictureClass[] = L"TolmeraPicture";

// Paints a picture to fill `bounds` of `dc`. The toolkit has no pictures of
// its own; the application names its painters in its control tables.
using PicturePainter = void (*)(HDC dc, const RECT& bounds);

void RegisterPictureClass(HINSTANCE instance);

// Chooses what the picture window `window` shows; nullptr paints it white.
void SetPicture(HWND window, PicturePainter painter);

}  // namespace tolmera::ui::win32
