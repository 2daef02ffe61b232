// What the builder needs to know of the ZIP archive it wraps, read through
// the engine's catalogue: that it is a ZIP at all, its one file when it
// holds exactly one, the names that will come out garbled on Windows, and
// the files the installer could not unpack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolmera::pack {

struct ZipContents {
  uint64_t entryCount = 0;
  // The one file's name and size, when the archive holds exactly one file.
  std::optional<std::u16string> oneFileName;
  uint64_t oneFileSize = 0;
  // Names that are not plain ASCII and carry neither flag bit 11 nor a
  // Unicode name block, from a host other than Unix or macOS: Windows takes
  // their bytes for OEM text.
  std::vector<std::u16string> unflaggedNames;
  // Files whose method the installer cannot unpack (anything but stored and
  // deflated, e.g. BZip2, LZMA or Deflate64 of other tools), with the method.
  std::vector<std::pair<std::u16string, uint16_t>> undecodable;
};

// Loads the catalogue of the ZIP archive `path`. Empty when it is not a ZIP
// archive with a valid end record.
std::optional<ZipContents> InspectZip(const std::u16string& path);

}  // namespace tolmera::pack
