// What the builder needs to know of the ZIP it wraps: that it is a ZIP at
// all, and its one file when it holds exactly one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/stream.h"

namespace tolmera::pack {

struct ZipInspection {
  uint64_t entryCount = 0;
  uint64_t fileCount = 0;  // entries that are not folders
  // The one file's stored name bytes, its UTF-8 flag and its size, when fileCount is 1.
  std::optional<std::string> oneFileName;
  bool oneFileNameIsUtf8 = false;
  uint64_t oneFileSize = 0;
};

// Reads the archive's end record (and ZIP64 end record) and walks its central
// directory. Empty when `zip` is not a ZIP archive that these records describe.
std::optional<ZipInspection> InspectZip(platform::Stream& zip);

}  // namespace tolmera::pack
