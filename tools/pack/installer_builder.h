// Building an installer: the stub, then a container around an existing ZIP,
// in one file or split over numbered part files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace tolmera::pack {

struct PackOptions {
  std::u16string stubPath;
  std::u16string zipPath;
  std::u16string outputPath;
  std::u16string name;          // the archive's name; empty: the ZIP's file name
  std::u16string languagePath;  // 81 lines of UTF-8, one per slot; empty: the Russian block
  int64_t splitSize = 0;        // 0: one file; else the largest size of a piece's container part
};

// A reason the builder refuses its inputs, said in one line.
class PackError : public Exception {
 public:
  using Exception::Exception;
};

// The smallest split size: the installer must hold the whole container header.
constexpr int64_t kMinimumSplitSize = 22408 + 6;

// Writes the installer (and its parts). Throws PackError for bad inputs and
// the platform's stream errors for failing files; on any failure no output
// file is left behind.
void BuildInstaller(const PackOptions& options);

// The part file that trailer number `index` names next to `outputPath`:
// the path without its last 3 characters, then the three digits.
std::u16string PartPath(const std::u16string& outputPath, int index);

}  // namespace tolmera::pack
