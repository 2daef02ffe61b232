// A child window that shows one of the wizard's painted pictures (also the
// white panels). Mouse input passes through to the window below.
#pragma once

#include <windows.h>

#include "wizard/win32/pictures.h"

namespace tolmera::wizard::win32 {

inline constexpr wchar_t kPictureClass[] = L"TolmeraPicture";

void RegisterPictureClass(HINSTANCE instance);

// Chooses what the picture window `window` shows.
void SetPicture(HWND window, Picture picture);

}  // namespace tolmera::wizard::win32
