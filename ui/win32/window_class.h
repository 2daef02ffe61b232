// Registration of the toolkit's and the application's window classes.
#pragma once

#include <windows.h>

namespace tolmera::ui::win32 {

struct WindowClassSpec {
  const wchar_t* name;
  WNDPROC procedure;
  HBRUSH background = nullptr;  // nullptr: the window paints all of itself
  UINT style = 0;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
};

// Registers the class once per process; later calls find it registered.
inline void RegisterWindowClass(HINSTANCE instance, const WindowClassSpec& spec) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  if (GetClassInfoExW(instance, spec.name, &windowClass)) return;
  windowClass.style = spec.style;
  windowClass.lpfnWndProc = spec.procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = spec.icon;
  windowClass.hIconSm = spec.smallIcon;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = spec.background;
  windowClass.lpszClassName = spec.name;
  RegisterClassExW(&windowClass);
}

}  // namespace tolmera::ui::win32
