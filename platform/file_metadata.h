// What extraction sets on the files and folders it writes: folders, file
// attributes and last-write times, and the process's current folder. Paths
// are Windows paths (backslashes); on POSIX, "\" maps to "/". (Names here
// avoid the Win32 macros: CreateDirectory, GetFileAttributes ...)
#pragma once

#include <cstdint>
#include <string>

namespace tolmera::platform {

// Windows file attribute bits, as ZIP entries keep them in the low byte of
// their external attributes.
namespace FileAttribute {
constexpr uint32_t ReadOnly = 0x01;
constexpr uint32_t Hidden = 0x02;
constexpr uint32_t System = 0x04;
constexpr uint32_t Directory = 0x10;
constexpr uint32_t Archive = 0x20;
}  // namespace FileAttribute

// Creates one folder (its parent must exist); false when it could not.
bool MakeDirectory(const std::u16string& path);
// Removes an empty folder; false when it could not.
bool RemoveEmptyDirectory(const std::u16string& path);

// The attributes of the file or folder `path`; false when nothing of that
// name exists. POSIX reports Directory for a folder, ReadOnly for a file its
// owner may not write, Archive for any other file.
bool GetFileAttributesOf(const std::u16string& path, uint32_t& attributes);
// Sets the attributes of `path`; false when the system refused. Windows takes
// the value as it is (bits it does not know make the call fail). POSIX acts
// on ReadOnly only: set, every write permission goes; clear, the owner may
// write again.
bool SetFileAttributesOf(const std::u16string& path, uint32_t attributes);

// A wall-clock moment in the local time zone, as MS-DOS times are read.
struct LocalDateTime {
  int Year = 1980;
  int Month = 1;  // 1-12
  int Day = 1;    // 1-31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// The last-write time of `path` in local time; false when it cannot be read.
bool GetLastWriteTime(const std::u16string& path, LocalDateTime& time);
// (Setting it goes through the open file: FileStream::SetLastWriteTime.)

// The process's current folder, without a final separator except at a root.
std::u16string CurrentDirectory();
// Makes `path` the process's current folder; false when it could not.
bool ChangeCurrentDirectory(const std::u16string& path);

}  // namespace tolmera::platform
