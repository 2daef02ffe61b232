// The wizard's text label: a child window that keeps exactly the text it is
// given (WM_GETTEXT returns it) and draws it word-wrapped, with each line
// break shown once whatever its form ("\r\n", "\n\r", "\n" or "\r").
// Colours come from the parent's WM_CTLCOLORSTATIC answer, as for a static
// control; mouse input passes through to the window below.
#pragma once

#include <windows.h>

#include <string>

namespace tolmera::wizard::win32 {

inline constexpr wchar_t kLabelClass[] = L"TolmeraLabel";

void RegisterLabelClass(HINSTANCE instance);

// `text` with every line break, of any of the forms above, as one "\n".
std::wstring NormalizeLineBreaks(const std::wstring& text);

}  // namespace tolmera::wizard::win32
