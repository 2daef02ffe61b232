// A fresh folder for one test, removed with everything in it afterwards.
// Paths are Windows-style (backslashes), as the code under test takes them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "platform/text.h"

namespace tolmera::testing {

// The whole content of a file; empty when it cannot be read.
inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
inline std::string ReadFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempDir {
 public:
  TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
  // A fresh folder inside `parent`.
  explicit TempDir(const std::filesystem::path& parent) {
    std::random_device random;
    path_ = parent / ("tolmera-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& native() const { return path_; }
  // The folder, or a name inside it, as the platform layer takes paths.
  std::u16string Path(const std::string& name = "") const {
    const auto full = name.empty() ? path_ : path_ / name;
    const std::u8string utf8 = full.u8string();
    return platform::FromNativePath(std::string(utf8.begin(), utf8.end()));
  }

  // Writes `name` (subfolders made as needed).
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Read(const std::string& name) const { return ReadFileBytes(path_ / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

// Points the system's temporary folder (TMPDIR on POSIX, TMP on Windows) at
// `folder` while it lives.
class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const TempDir& folder) {
#ifdef _WIN32
    _wputenv_s(L"TMP", (folder.native().wstring() + L"\\").c_str());
#else
    setenv("TMPDIR", folder.native().string().c_str(), 1);
#endif
  }
  ~ScopedTempFolder() {
#ifdef _WIN32
    _wputenv_s(L"TMP", L"");
#else
    unsetenv("TMPDIR");
#endif
  }
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;
};

inline std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace tolmera::testing
