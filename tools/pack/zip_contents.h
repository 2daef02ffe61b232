// What the builder needs to know of the ZIP archive it wraps, read through
// the engine's catalogue: that it is a ZIP at all, its one file when it
// holds exactly one, and the names that will come out garbled on Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolmera::pack {

struct ZipContents {
  uint64_t entryCount = 0;
  // The one file's name and size, when the archive holds exactly one file.
  std::optional<std::u16string> oneFileName;
  uint64_t oneFileSize = 0;
  // Names that are not plain ASCII and carry neither flag bit 11 nor a
  // Unicode name block: Windows takes their bytes for OEM text.
  std::vector<std::u16string> unflaggedNames;
};

// Loads the catalogue of the ZIP archive `path`. Empty when it is not a ZIP
// archive with a valid end record.
std::optional<ZipContents> InspectZip(const std::u16string& path);

}  // namespace tolmera::pack
