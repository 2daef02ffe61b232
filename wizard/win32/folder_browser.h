// The shell's folder browser, as the Destination page's "Обзор" button uses it.
#pragma once

#include <windows.h>

#include <string>

namespace tolmera::wizard::win32 {

// Shows the shell's folder browser owned by `owner`, with the instruction
// `title`, rooted at the item whose display name is `root` (parsed against
// the desktop; empty or not found: the desktop), opened on `folder` when
// that is an existing folder. Adds an edit box with `showEditBox`, lists
// files with `includeFiles`, and offers the new-folder button with
// `allowNewFolder`. The application's other windows are disabled while it
// shows.
//
// Returns true when the user chose a folder; `folder` then holds its path.
// Otherwise (cancelled, or the shell's allocator unavailable) returns false,
// and `folder` is cleared when it did not name an existing folder.
bool BrowseForFolder(HWND owner, const std::u16string& title, const std::u16string& root, std::u16string& folder,
                     bool showEditBox, bool includeFiles, bool allowNewFolder);

}  // namespace tolmera::wizard::win32
