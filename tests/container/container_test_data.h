// Containers for the container and start-up tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/container_builder.h"
#include "container/container_format.h"
#include "container/russian_language.h"

namespace tolmera::testing {

// A minimal PE image: "MZ", the PE signature at 64, one section whose raw
// data ends at `imageSize`.
inline std::vector<uint8_t> MinimalPeImage(uint32_t imageSize = 1024) {
  std::vector<uint8_t> image(imageSize, 0);
  image[0] = 'M', image[1] = 'Z';
  image[0x3C] = 64;
  const uint8_t coff[24] = {'P', 'E', 0, 0, 0x64, 0x86, 1, 0};  // x86-64, one section, no optional header
  std::copy(std::begin(coff), std::end(coff), image.begin() + 64);
  uint8_t* section = image.data() + 64 + 24;
  const uint32_t rawSize = imageSize - 512, rawPointer = 512;
  for (int i = 0; i < 4; ++i) {
    section[16 + i] = static_cast<uint8_t>(rawSize >> (8 * i));
    section[20 + i] = static_cast<uint8_t>(rawPointer >> (8 * i));
  }
  return image;
}

// A complete container around `archive` with the Russian texts.
inline std::vector<uint8_t> OneFileContainer(const std::string& archiveName, const std::vector<uint8_t>& archive,
                                             const container::TLanguageBlock& language = container::RussianLanguageBlock()) {
  std::vector<uint8_t> bytes = container::ContainerLead(archiveName, language, std::nullopt);
  bytes.insert(bytes.end(), archive.begin(), archive.end());
  const auto trailer = container::MakeTrailer(container::kEndTrailerText);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

inline std::vector<uint8_t> WithTrailer(std::vector<uint8_t> bytes, std::string_view trailerText) {
  const auto trailer = container::MakeTrailer(trailerText);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

}  // namespace tolmera::testing
