// The toolkit's text label: a child window that keeps exactly the text it is
// given (WM_GETTEXT returns it) and draws it word-wrapped, with each line
// break shown once whatever its form ("\r\n", "\n\r", "\n" or "\r").
// Colours come from the parent's WM_CTLCOLORSTATIC answer, as for a static
// control; mouse input passes through to the window below.
//
// With the style kLabelOneLine the text stays on one line, and a path too
// long for the label loses characters in its middle, keeping its file name.
#pragma once

#include <windows.h>

#include <string>

namespace tolmera::ui::win32 {

inline constexpr wchar_t kLabelClass[] = L"TolmeraLabel";
inline constexpr DWORD kLabelOneLine = 0x0001;  // a class style bit of TolmeraLabel

void RegisterLabelClass(HINSTANCE instance);

// The size of a kLabelOneLine label's text in its font: the size of a label
// that sizes itself to its text.
SIZE OneLineTextSize(HWND label);

// `text` with every line break, of any of the forms above, as one "\n".
std::wstring NormalizeLineBreaks(const std::wstring& text);

}  // namespace tolmera::ui::win32
