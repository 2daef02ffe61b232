// File-system services: paths of the program and of the temporary folder,
// existence tests, deletion, and the pause of the start-up sequence.
// Paths are Windows paths (backslashes); on POSIX, "\" maps to "/".
#pragma once

#include <string>

namespace tolmera::platform {

// Full path of the running executable.
std::u16string OwnExecutablePath();

// The system's temporary folder with its final separator ("C:\Users\a\AppData\Local\Temp\").
std::u16string TempFolder();

bool FileExists(const std::u16string& path);       // a file, not a folder
bool DirectoryExists(const std::u16string& path);  // a folder
// Deletes a file; false when it could not be deleted. (Names here avoid the
// Win32 macros: DeleteFile, CreateDirectory, GetFileAttributes ...)
bool RemoveFile(const std::u16string& path);
// Renames `from` to `to`, replacing an existing `to`; false on failure.
bool RenameFile(const std::u16string& from, const std::u16string& to);

// Blocks the calling thread for `milliseconds`.
void SleepMilliseconds(unsigned milliseconds);

// POSIX only: the native (UTF-8, "/") form of a Windows-style path.
std::string NativePath(const std::u16string& path);
// A path as the user knows it, for messages: the native form on POSIX.
std::u16string DisplayPath(const std::u16string& path);
// POSIX only: the Windows-style form of a native path.
std::u16string FromNativePath(const std::string& path);

}  // namespace tolmera::platform
