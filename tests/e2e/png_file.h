// Writes 24-bit RGB pixels as a PNG file (zlib does the compression).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolmera::testing {

// `rgb` holds height rows of width * 3 bytes, top row first. Returns false
// when the file cannot be written.
bool WritePng(const std::wstring& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace tolmera::testing
