// Measures in the small dialogs' text font at 96 DPI, for dialogs laid out
// from their texts or from dialog units.
#pragma once

#include <windows.h>

#include <string>

namespace tolmera::ui::win32 {

// The size `text` takes drawn word-wrapped in lines of at most `maxWidth`
// (a word longer than that makes its line wider).
SIZE WrappedTextSize(const std::wstring& text, int maxWidth);

// The font's dialog base units: the average width of the 52 letters A to Z
// and a to z, and their height. One horizontal dialog unit is a quarter of
// the first, one vertical unit an eighth of the second.
SIZE DialogBaseUnits();

}  // namespace tolmera::ui::win32
