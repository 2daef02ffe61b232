// Whether files can be written into the destination folder, asked before a
// run starts, so that a folder that cannot work is said once instead of once
// per file.
#pragma once

#include <string>

namespace tolmera::wizard {

// Creates the folder `folder` (with the folders above it that are missing)
// and a probe file in it, then removes the probe and every folder this call
// created. True when the probe file could be created. `folder` is not empty.
bool DestinationIsWritable(const std::u16string& folder);

}  // namespace tolmera::wizard
