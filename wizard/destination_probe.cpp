#include "wizard/destination_probe.h"

#include <memory>
#include <vector>

#include "platform/file_metadata.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace tolmera::wizard {

namespace {

constexpr int kProbeNames = 10;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// `path` without its trailing separators, except at a drive's root ("C:\").
std::u16string WithoutTrailingSeparator(std::u16string path) {
  while (path.size() > 1 && IsSeparator(path.back()) && !(path.size() == 3 && path[1] == u':')) path.pop_back();
  return path;
}

// The folder above `path`: "C:\A" gives "C:\", "C:\" and "A" give "".
std::u16string Parent(const std::u16string& path) {
  const size_t cut = path.find_last_of(u"\\/");
  if (cut == std::u16string::npos || cut + 1 == path.size()) return {};
  if (cut == 2 && path[1] == u':') return path.substr(0, 3);
  return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

// Creates a probe file in `folder` and removes it again.
bool ProbeFileCanBeCreated(const std::u16string& folder) {
  const std::u16string base = folder + (IsSeparator(folder.back()) ? u"" : u"\\") + u"tolmera-probe";
  for (int n = 0; n < kProbeNames; ++n) {
    const std::u16string probe = base + platform::Utf8ToUtf16(std::to_string(n)) + u".tmp";
    try {
      auto file = platform::FileStream::CreateNew(probe);
      if (!file) continue;  // a file of that name is there already
      file.reset();
      platform::RemoveFile(probe);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

}  // namespace

bool DestinationIsWritable(const std::u16string& folder) {
  const std::u16string target = WithoutTrailingSeparator(folder);
  std::vector<std::u16string> missing;
  for (std::u16string at = target; !at.empty() && !platform::DirectoryExists(at); at = Parent(at)) {
    missing.push_back(at);
  }
  std::vector<std::u16string> created;
  bool writable = true;
  for (auto it = missing.rbegin(); it != missing.rend() && writable; ++it) {
    writable = platform::MakeDirectory(*it);
    if (writable) created.push_back(*it);
  }
  writable = writable && ProbeFileCanBeCreated(target);
  for (auto it = created.rbegin(); it != created.rend(); ++it) platform::RemoveEmptyDirectory(*it);
  return writable;
}

}  // namespace tolmera::wizard
