// One file or folder that goes into an archive being written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_metadata.h"

namespace tolmera::engine {

struct TZFSourceItem {
  // The entry's name: UTF-8, "/" between folders, a folder's name ending
  // in "/". It is also the item's path below the source folder.
  std::string name;
  bool isFolder = false;
  uint64_t size = 0;        // of a file, as the folder listing gave it
  uint32_t attributes = 0;  // Windows attribute bits (platform::FileAttribute)
  platform::LocalDateTime lastWrite;
};

// The item's path on disk below `root` (a Windows-style path).
std::u16string SourcePath(const std::u16string& root, const TZFSourceItem& item);

}  // namespace tolmera::engine
