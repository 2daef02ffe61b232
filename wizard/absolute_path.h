// Paths given on the command line, made absolute the way the system does it.
#pragma once

#include <string>

namespace tolmera::wizard {

// `path` as an absolute path: a relative one is taken from `currentFolder`
// ("\x" from the root of its drive, "D:x" from the current folder when that
// lies on D:, else from D:'s root), "." and ".." parts are worked out (".."
// stops at the root), empty parts dropped, and "/" becomes "\". A drive's
// root keeps its final separator ("C:\"); a UNC path keeps
// "\\server\share" as its root.
std::u16string AbsolutePath(const std::u16string& path, const std::u16string& currentFolder);

}  // namespace tolmera::wizard
