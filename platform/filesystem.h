// File-system services: paths of the program and of the temporary folder,
// existence tests, deletion, drives, and the pause of the start-up sequence.
// Paths are Windows paths (backslashes); on POSIX, "\" maps to "/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// Deletes a file unless a living handle holds it: one opened with
// FileMode::CreateNewHeld (on Windows also any other handle that does not
// share deletion). No retry; false when the file stays.
bool RemoveUnheldFile(const std::u16string& path);
// The names of the files (not folders) in `folder` that begin with `prefix`,
// without regard to ASCII case; none when the folder cannot be read.
std::vector<std::u16string> FileNamesStartingWith(const std::u16string& folder, const std::u16string& prefix);
// Renames `from` to `to`, replacing an existing `to` (a link there is
// replaced itself, never what it points to); false on failure.
bool RenameFile(const std::u16string& from, const std::u16string& to);

// True when something other than a plain folder has the name `path`: a file,
// or a link of any kind (symbolic link, junction, reparse point), also a
// dangling one or one to a folder. The link is not followed.
bool NameHeldByFileOrLink(const std::u16string& path);

// True when the existing `path`, with every link on its way resolved, lies
// in (or is) the existing `folder` resolved the same way; false when either
// cannot be resolved.
bool LiesWithin(const std::u16string& path, const std::u16string& folder);

// The name under which a file exists: `path` itself when it names a file;
// otherwise, on POSIX, a file in the same folder whose name equals the
// file-name part of `path` without regard to case (Windows file systems
// ignore case already). Empty when there is none.
std::u16string FindFileIgnoringCase(const std::u16string& path);

// True when the system reports the drive that holds `path` as removable
// (floppy, memory stick, card reader); false when it is not or cannot tell.
// `path` need not exist.
bool IsRemovableDrive(const std::u16string& path);

// Bytes available to the caller on the drive that holds `path` (a file or a
// folder, which need not exist); -1 when the system cannot tell.
int64_t FreeDiskSpace(const std::u16string& path);

// Blocks the calling thread for `milliseconds`.
void SleepMilliseconds(unsigned milliseconds);

// POSIX only: the native (UTF-8, "/") form of a Windows-style path.
std::string NativePath(const std::u16string& path);
// A path as the user knows it, for messages: the native form on POSIX.
std::u16string DisplayPath(const std::u16string& path);
// POSIX only: the Windows-style form of a native path.
std::u16string FromNativePath(const std::string& path);

}  // namespace tolmera::platform
