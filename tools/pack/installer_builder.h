// Building an installer: the stub, then a container around a ZIP archive
// (one given, or one our writer makes from a folder), in one file or split
// over numbered part files.
//
// The installer (the first file, when split) is made ready for signing: its
// length is a multiple of 8, so a signing tool appends the certificate table
// right behind the container without inserting alignment bytes, and its PE
// checksum is valid.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/write/folder_packer.h"
#include "platform/errors.h"

namespace tolmera::pack {

struct PackOptions {
  std::u16string stubPath;
  std::u16string sourceFolder;  // the folder to pack; or
  std::u16string zipPath;       // an existing ZIP archive
  std::u16string outputPath;
  std::u16string name;          // the archive's name; empty: the ZIP's file name, or the folder's name + ".zip"
  std::u16string languagePath;  // 81 lines of UTF-8, one per slot; empty: the Russian block
  int64_t splitSize = 0;        // 0: one file; else the largest size of a piece's container part
  std::vector<std::string> excludes;  // patterns (source_scan.h) of items the folder's archive leaves out
  engine::TZFPackSettings packing;    // level, threads, encryption, fixed time
};

// What the builder tells while it works.
struct PackReport {
  std::function<void(const std::u16string& text)> warning;
  engine::TZFPackProgress progress;
};

// A reason the builder refuses its inputs, said in one line.
class PackError : public Exception {
 public:
  using Exception::Exception;
};

// The smallest split size: the installer must hold the whole container header.
constexpr int64_t kMinimumSplitSize = 22408 + 6;

// Writes the installer (and its parts). Throws PackError for bad inputs,
// engine::ESourceError for a folder that cannot be packed, and the
// platform's stream errors for failing files. The files are written and
// sealed under temporary names and renamed over older files of their final
// names only when all of them are complete: a failure before that leaves an
// older installer and its parts as they were, and no temporary file behind.
void BuildInstaller(const PackOptions& options, const PackReport& report = {});

// The part file that trailer number `index` names next to `outputPath`:
// the path without its last 3 characters, then the three digits.
std::u16string PartPath(const std::u16string& outputPath, int index);

// The stub tolmera-pack uses when none is named: "tolmera-stub.exe" beside
// the program, else in "../share/tolmera/" from the program's folder (where
// cmake --install puts it). Empty when neither exists.
std::u16string DefaultStubPath();

}  // namespace tolmera::pack
