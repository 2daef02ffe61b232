// Writing containers: what the builder appends behind the stub.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/container_format.h"

namespace tolmera::container {

// The one archived file of a one-file archive, recorded after the unread stretch.
struct OneFileRecord {
  std::string name;  // Windows-1251, at most 255 bytes
  uint32_t size = 0;
};

// Everything of a complete container before its archive: the header
// (ExtraParts 0, `archiveName`, `language`), the body (11 blocks, the first
// equal to `language`, then 4 bytes), the 100992-byte stretch and the 260-byte
// one-file stretch (zeros when `oneFile` is empty). `archiveName` is
// Windows-1251 text of at most 255 bytes.
std::vector<uint8_t> ContainerLead(std::string_view archiveName, const TLanguageBlock& language,
                                   const std::optional<OneFileRecord>& oneFile);

// A trailer holding `text` (at most 5 bytes).
std::array<uint8_t, kTrailerSize> MakeTrailer(std::string_view text);

// The trailer that names part number `index` ("@000@" for 0); index < 1000.
std::string PartTrailerText(int index);

}  // namespace tolmera::container
