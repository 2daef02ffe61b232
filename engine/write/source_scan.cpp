/*
 * Walks a source folder depth-first through Walk, which lists each folder, drops every entry an
 * exclusion pattern matches, checks the rest against Windows and ZIP limits and records them
 * before descending into folders. ScanSourceFolder then sorts the records by their UTF-8 names.
 * ExcludedBy and Match hold the wildcard logic, and SourcePath turns a recorded name back into a
 * backslash path under the root.
 */
#include "engine/write/source_scan.h"

#include <algorithm>
#include <array>

#include "platform/directory_listing.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace tolmera::engine {

namespace {

// WindowsNameProblem reports the first of these characters it meets in a name.
constexpr std::u16string_view kForbiddenCharacters = u"<>:\"/\\|?*";
constexpr size_t kMaximumNameBytes = 0xFFFF;  // a header's u16 name length

// Only ASCII letters are raised, so the reserved-name test ignores case for those alone.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool IsReservedDeviceName(std::u16string_view name) {
  // The part before the first dot counts, with trailing blanks dropped.
  std::u16string stem(name.substr(0, name.find(u'.')));
  while (!stem.empty() && stem.back() == u' ') stem.pop_back();
  for (char16_t& c : stem) c = Upper(c);
  static const std::array<std::u16string_view, 4> kFixed = {u"CON", u"PRN", u"AUX", u"NUL"};
  if (std::find(kFixed.begin(), kFixed.end(), stem) != kFixed.end()) return true;
  // Digits 1 to 9 only: "lpt3.txt" gives the stem "LPT3" and is refused, while "com0" passes.
  return stem.size() == 4 && (stem.starts_with(u"COM") || stem.starts_with(u"LPT")) && stem[3] >= u'1' &&
         stem[3] <= u'9';
}

// On a mismatch after a "*", the star absorbs one more character and matching resumes; "*.tmp"
// against "a.b.tmp" retries from each dot until ".tmp" lines up with the end.
bool Match(std::string_view pattern, std::string_view text, bool starCrossesSlash) {
  // Iterative wildcard match with one backtracking point per "*".
  size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p, ++t;
    } else if (starP != std::string_view::npos && (starCrossesSlash || text[starT] != '/')) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

struct Walk {
  const std::u16string& root;
  const std::vector<std::string>& excludes;
  std::vector<TZFSourceItem> items;

  bool Excluded(const std::string& name) const {
    return std::any_of(excludes.begin(), excludes.end(),
                       [&](const std::string& pattern) { return ExcludedBy(pattern, name); });
  }

  // Adds the contents of the folder whose entry name is `prefix` ("" for the root).
  void Folder(const std::string& prefix, const std::u16string& path) {
    // ListDirectory throws EOSError for an unreadable folder, which ends the whole scan.
    for (platform::DirectoryEntry& entry : platform::ListDirectory(path)) {
      const std::u16string childPath = path + u"\\" + entry.name;
      // Names are relative to the root with "/" separators; prefix already carries the parent's
      // "name/".
      const std::string name = prefix + platform::Utf16ToUtf8(entry.name);
      // Exclusion comes before Check, so an excluded entry with a bad name throws nothing and an
      // excluded folder is never entered.
      if (Excluded(name)) continue;
      Check(entry, childPath, name);
      const bool folder = (entry.attributes & platform::FileAttribute::Directory) != 0;
      // Folders are recorded with a trailing "/" and size 0.
      items.push_back({folder ? name + "/" : name, folder, folder ? 0 : entry.size, entry.attributes,
                       entry.lastWrite});
      if (folder) Folder(name + "/", childPath);
    }
  }

  void Check(const platform::DirectoryEntry& entry, const std::u16string& path, const std::string& name) const {
    const std::u16string shown = platform::DisplayPath(path);
    const std::u16string problem = WindowsNameProblem(entry.name);
    if (!problem.empty()) throw ESourceError(u"Windows cannot hold the name of " + shown + u": " + problem);
    // The limit is checked in UTF-16 units on the name relative to the root.
    if (platform::Utf8ToUtf16(name).size() > kMaximumWindowsPath) {
      throw ESourceError(u"the path of " + shown + u" is longer than the 32,767 characters Windows can hold");
    }
    // The +1 leaves room for the "/" a folder name receives: a 65,535-byte folder name would
    // become 65,536 bytes.
    if (name.size() + 1 > kMaximumNameBytes) {
      throw ESourceError(u"the name of " + shown + u" is longer than a ZIP entry's name can be");
    }
    if (entry.isOther) throw ESourceError(u"neither a file nor a folder: " + shown);
  }
};

}  // namespace

std::u16string SourcePath(const std::u16string& root, const TZFSourceItem& item) {
  std::u16string path = root + u"\\" + platform::Utf8ToUtf16(item.name);
  // Drops the "/" that ends a folder's recorded name.
  if (item.isFolder) path.pop_back();
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  return path;
}

std::u16string WindowsNameProblem(std::u16string_view name) {
  for (char16_t c : name) {
    if (c < 0x20) return u"it holds a control character";
    if (kForbiddenCharacters.find(c) != std::u16string_view::npos) {
      return u"it holds the character '" + std::u16string(1, c) + u"'";
    }
  }
  if (IsReservedDeviceName(name)) return u"it is a reserved device name";
  if (!name.empty() && (name.back() == u'.' || name.back() == u' ')) return u"it ends with a dot or a blank";
  return {};
}

bool ExcludedBy(std::string_view pattern, std::string_view name) {
  // A pattern with a "/" matches the whole relative name, and its "*" may span folders.
  if (pattern.find('/') != std::string_view::npos) return Match(pattern, name, true);
  const size_t slash = name.rfind('/');
  // Without a "/" in the pattern only the last component is tested, e.g. "*.tmp" against "a/b.tmp"
  // tests "b.tmp".
  return Match(pattern, slash == std::string_view::npos ? name : name.substr(slash + 1), false);
}

std::vector<TZFSourceItem> ScanSourceFolder(const std::u16string& root, const std::vector<std::string>& excludes) {
  if (!platform::DirectoryExists(root)) throw ESourceError(u"not a folder: " + platform::DisplayPath(root));
  Walk walk{root, excludes, {}};
  walk.Folder("", root);
  // Byte order puts a folder's "x/" before everything inside it, since it is their prefix.
  std::sort(walk.items.begin(), walk.items.end(),
            [](const TZFSourceItem& a, const TZFSourceItem& b) { return a.name < b.name; });
  return std::move(walk.items);
}

}  // namespace tolmera::engine
