/*
 * Builds the bytes the builder appends behind the stub: the container lead placed before the
 * archive, the trailers, and the trailer text that names each part.
 */
#include "container/container_builder.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <span>

#include "container/short_string.h"

namespace tolmera::container {

std::vector<uint8_t> ContainerLead(std::string_view archiveName, const TLanguageBlock& language,
                                   const std::optional<OneFileRecord>& oneFile) {
  // Zero-filled to the whole lead length, so that every stretch that is not written stays zero.
  std::vector<uint8_t> lead(kBuilderStretchOffset + kOneFileStretchSize, 0);
  const TContainerHeader header = TContainerHeader::Make(0, archiveName, language);
  std::memcpy(lead.data(), header.bytes().data(), kHeaderSize);
  std::memcpy(lead.data() + kBodyOffset, language.bytes().data(), kLanguageBlockSize);
  if (oneFile) {
    std::span<uint8_t> stretch(lead.data() + kBuilderStretchOffset, kOneFileStretchSize);
    WriteShortString(stretch.first(256), oneFile->name);
    // The size goes little-endian into the four bytes after the 256-byte name: 0x01020304 is
    // stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) stretch[256 + i] = static_cast<uint8_t>(oneFile->size >> (8 * i));
  }
  return lead;
}

std::array<uint8_t, kTrailerSize> MakeTrailer(std::string_view text) {
  std::array<uint8_t, kTrailerSize> trailer{};
  WriteShortString(trailer, text);
  return trailer;
}

std::string PartTrailerText(int index) {
  assert(index >= 0 && index < 1000);
  char text[8];
  // Zero-padded to three digits, so 7 gives "@007@"; the 8-byte buffer holds five characters and
  // the terminating null.
  std::snprintf(text, sizeof text, "@%03d@", index);
  return text;
}

}  // namespace tolmera::container
