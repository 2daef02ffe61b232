// Starting the system's file manager from the Finish page.
#pragma once

#include <string>

namespace tolmera::wizard::win32 {

// Starts explorer.exe of the Windows folder, named by its full path, with the
// command line `"<full path>" <arguments>`, shown normally, and does not wait
// for it. A bare name is never used: Windows would look for it in the
// installer's own folder first, where anyone may have dropped a program of
// that name. False when the program could not be started.
bool StartFileManager(const std::u16string& arguments);

}  // namespace tolmera::wizard::win32
