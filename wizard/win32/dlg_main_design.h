// The design of the wizard window TDlgMain: its frame, its fonts and the
// controls of the button row and the five pages, as they stand at creation.
#pragma once

#include <span>

#include "ui/win32/form.h"

namespace tolmera::wizard::win32 {

inline constexpr int kMainClientWidth = 494;
inline constexpr int kMainClientHeight = 361;
inline constexpr wchar_t kMainDesignCaption[] = L"Tolmera";

// Normal: Tahoma 8 pt; Bold: the header titles; Heading: Verdana 12 pt bold.
const ui::win32::FontSpecs& MainWindowFonts();

// Every control of the window; `page` is a wizard::Page value.
std::span<const ui::win32::ControlSpec> MainWindowControls();

// The licence agreement shown in Memo1 (lines separated by "\r\n").
const wchar_t* AgreementText();

}  // namespace tolmera::wizard::win32
