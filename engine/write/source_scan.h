// Walking a folder into the list of entries an archive of it holds: every
// file and every folder below it (empty folders too), sorted by name, less
// what the exclusion patterns name. Names Windows cannot hold are refused
// here, before anything is written.
#pragma once

#include <string>
#include <vector>

#include "engine/write/source_item.h"
#include "platform/errors.h"

namespace tolmera::engine {

// A source the builder cannot pack; the message names the path and why.
class ESourceError : public Exception {
 public:
  using Exception::Exception;
};

// The longest path Windows can hold, in UTF-16 units.
inline constexpr size_t kMaximumWindowsPath = 32767;

// Why `name` (one path component) cannot be a Windows file name: it holds a
// character Windows refuses (< > : " / \ | ? * or a control character), is
// a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with an
// extension), or ends with a dot or a blank. Empty when it can.
std::u16string WindowsNameProblem(std::u16string_view name);

// True when `pattern` excludes the item named `name` (the entry name without
// a folder's final "/"). A pattern with a "/" is matched against the whole
// name, one without against the last component; "*" matches any run of
// characters (across "/" too in whole-name patterns), "?" any one.
bool ExcludedBy(std::string_view pattern, std::string_view name);

// The items below `root`, sorted by name (byte order of the UTF-8 names).
// An excluded folder is left out with everything in it. Throws ESourceError
// for a name Windows cannot hold, a path longer than kMaximumWindowsPath, a
// name longer than a ZIP header can hold, something that is neither a file
// nor a folder, and a folder that cannot be read; `root` itself must be a
// folder.
std::vector<TZFSourceItem> ScanSourceFolder(const std::u16string& root, const std::vector<std::string>& excludes);

}  // namespace tolmera::engine
