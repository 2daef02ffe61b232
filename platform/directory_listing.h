// Reading a folder's contents: what the builder packs. Paths are Windows
// paths (backslashes); on POSIX, "\" maps to "/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_metadata.h"

namespace tolmera::platform {

struct DirectoryEntry {
  std::u16string name;  // the entry's own name, without a folder
  // Windows attribute bits (FileAttribute). POSIX reports Directory for a
  // folder, ReadOnly when the owner may not write, Hidden for a name that
  // starts with a dot, Archive for any other file.
  uint32_t attributes = 0;
  bool isOther = false;  // neither a file nor a folder (device, socket, broken link)
  uint64_t size = 0;     // of a file
  LocalDateTime lastWrite;
};

// The entries of the folder `path`, without "." and "..", in no particular
// order. Symbolic links are followed. Throws EOSError naming the folder
// when it cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::u16string& path);

}  // namespace tolmera::platform
