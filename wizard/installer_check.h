// Whether the installer's container is whole: checked once the container is
// in one file and before the wizard shows its first page, so that a damaged
// or cut download is refused before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/stream.h"

namespace tolmera::wizard {

// Told the check's progress, 0 to 100.
using CheckProgressFn = std::function<void(int percent)>;

// True when the container in `file` (named `path`; its header at `headerPos`,
// its trailer ending at `dataEnd`) is whole. A container that records its
// checksum is whole when the covered length and the CRC-32 match. One made
// before the checksum existed is whole when the archive's catalogue loads and
// every entry's data lies before the trailer. Errors while reading count as
// damage; nothing is thrown.
bool ContainerIsWhole(platform::Stream& file, const std::u16string& path, int64_t headerPos, int64_t dataEnd,
                      const CheckProgressFn& progress);

}  // namespace tolmera::wizard
