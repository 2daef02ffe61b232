// What a folder holds, for comparing trees that tests and tools wrote.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tolmera::testing {

// Every file (with its bytes) and folder (with no value) under `root`, by
// relative UTF-8 path with "/"; empty when `root` does not exist.
using FileTree = std::map<std::string, std::optional<std::vector<uint8_t>>>;

inline FileTree TreeOf(const std::filesystem::path& root) {
  FileTree tree;
  if (!std::filesystem::exists(root)) return tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::u8string relative = entry.path().lexically_relative(root).generic_u8string();
    const std::string key(relative.begin(), relative.end());
    if (entry.is_directory()) {
      tree[key] = std::nullopt;
    } else {
      tree[key] = ReadFileBytes(entry.path());
    }
  }
  return tree;
}

// The relative paths of the files of TreeOf(root), sorted.
inline std::vector<std::string> FilesUnder(const std::filesystem::path& root) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : TreeOf(root)) {
    if (bytes) names.push_back(name);
  }
  return names;
}

}  // namespace tolmera::testing
