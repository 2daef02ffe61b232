// Helpers of the writer's tests: a source folder built from a table of
// files, archives packed from it, our reader's extraction, and the
// comparison of an extracted tree with its source.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/write/folder_packer.h"
#include "tests/support/temp_dir.h"

namespace tolmera::engine::write_test {

namespace fs = std::filesystem;

// A file (or, with a name ending in "/", a folder) of a source tree.
struct TreeItem {
  std::string name;  // UTF-8, "/" separators
  std::vector<uint8_t> data{};
  bool readOnly = false;
  bool hidden = false;  // also set as the Windows attribute (POSIX: the name starts with a dot)
};

// Folders above the deep path's file: the Windows build stays below the
// 260-character path limit of the runtime's own file functions.
#ifdef _WIN32
inline constexpr int kDeepLevels = 12;
#else
inline constexpr int kDeepLevels = 40;
#endif

// The fixture every round trip uses: empty files and folders, Cyrillic, CJK
// and emoji names, a deep path, read-only and hidden files, a file deflated
// in several pieces, one that does not shrink in several pieces, and a
// small one that does not shrink.
std::vector<TreeItem> MixedTree();

// Deterministic bytes that do not compress.
std::vector<uint8_t> Noise(size_t count, uint32_t seed = 1);

// Writes `items` under `root`; every file and folder gets the time `When()`.
void MakeTree(const fs::path& root, const std::vector<TreeItem>& items);
// 2024-05-06 07:08:10 local time (even seconds: MS-DOS times keep 2 s steps).
fs::file_time_type When();

// The source folder's path as the engine takes it.
std::u16string EnginePath(const fs::path& path);

// Scans `root` and packs it into `archive`.
void PackFolder(const fs::path& root, const fs::path& archive, const TZFPackSettings& settings = {});

// Extracts `archive` into `destination` with our reader; the names of the
// entries that failed (empty when all came out whole).
std::vector<std::string> ExtractWithEngine(const fs::path& archive, const fs::path& destination,
                                           const std::string& password = "");

// Expects every file and folder of `items` under `extracted` with the same
// bytes and, when `times`, the same modification time. `only` limits the
// comparison to the items it accepts.
void ExpectTree(const fs::path& extracted, const std::vector<TreeItem>& items, bool times,
                const std::function<bool(const TreeItem&)>& only = {});

bool IsAscii(const std::string& text);

// `path` in single quotes, for a shell command.
std::string Quoted(const fs::path& path);

}  // namespace tolmera::engine::write_test
