// The files that the peer-tool recipes of the tests pack: text.txt,
// dir/binary.bin (with ZIP signatures inside), two empty files (one in
// dir/sub) and stored.txt.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace tolmera::testing {

inline void WritePeerSampleFiles(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "dir" / "sub");
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  };
  std::string text, binary;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + " of the text\n";
  for (int i = 0; i < 300; ++i) binary += std::string("\x00\x01\xfe\xffPK\x03\x04", 8) + static_cast<char>(i * 7);
  write("text.txt", text);
  write("dir/binary.bin", binary);
  write("dir/sub/empty.txt", "");
  write("empty.txt", "");
  write("stored.txt", "kept as it is");
}

}  // namespace tolmera::testing
