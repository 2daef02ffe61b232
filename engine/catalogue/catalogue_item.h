// Filling one catalogue item from an entry's records; both ways of loading
// (the central directory and the local-header scan) go through here.
#pragma once

#include <cstdint>
#include <span>

#include "engine/catalogue/dir_array.h"
#include "engine/format/records.h"

namespace tolmera::engine {

// Item i of `catalogue` gets `header` as its CentralHeader, and the name,
// extra blocks, cipher, working method and ZIP64 values that the name bytes
// and the extra area give (DescribeEntry); the name goes through SetName, so
// native 59 can come from here. Nothing outside the spans is read.
void FillCatalogueItem(TZFDirArray& catalogue, int32_t i, const TZFCentralDirHeader& header,
                       std::span<const uint8_t> nameBytes, std::span<const uint8_t> extraArea,
                       std::span<const uint8_t> comment, bool oemFileNames);

}  // namespace tolmera::engine
