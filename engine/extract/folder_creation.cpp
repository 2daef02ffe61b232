#include "engine/extract/folder_creation.h"

#include "platform/file_metadata.h"
#include "platform/filesystem.h"

namespace tolmera::engine {

bool ForceDirectories(std::u16string path) {
  if (path.empty()) return false;
  // Every closing backslash goes: a doubled one (a base folder followed by a
  // name with a leading separator) would otherwise stand for the level above.
  while (!path.empty() && path.back() == u'\\') path.pop_back();
  if (path.size() < 3 || platform::DirectoryExists(path)) return true;
  const size_t cut = path.find_last_of(u"\\:");
  const std::u16string parent = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
  if (parent == path) return true;
  return ForceDirectories(parent) && platform::MakeDirectory(path);
}

}  // namespace tolmera::engine
