// Binds a window to the C++ object that handles its messages: the object
// passes itself as CreateWindowEx's last argument, the class's static window
// procedure finds it here and forwards every message to a member.
#pragma once

#include <windows.h>

namespace tolmera::ui::win32 {

// The object bound to `window`; binds it on WM_NCCREATE, unbinds on
// WM_NCDESTROY (the result is still the object for that last message).
// nullptr for messages before WM_NCCREATE.
template <typename Owner>
Owner* BoundInstance(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return owner;
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return owner;
}

}  // namespace tolmera::ui::win32
