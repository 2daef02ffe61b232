// Creating the folders an entry needs.
#pragma once

#include <string>

namespace tolmera::engine {

// Makes sure the folder `path` exists, creating every missing level from the
// top down. An empty path fails. Closing backslashes are ignored; then a path
// shorter than 3 characters ("C:", "\"), an existing folder, and a path that
// is its own parent ("C:\" after the cut) succeed without creating anything.
// Otherwise the parent (the part up to the last backslash or colon) is made
// first, then the folder; false when either fails. So a relative path whose
// top level is missing fails: its parent is empty.
bool ForceDirectories(std::u16string path);

}  // namespace tolmera::engine
