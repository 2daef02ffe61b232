/*
 * Makes a path absolute in three steps. Slashes become backslashes, Anchored joins a relative path
 * to the current folder according to its form, and AbsolutePath then walks the joined path part by
 * part, leaving the root untouched and working out "." and ".." in place.
 */
#include "wizard/absolute_path.h"

#include <algorithm>
#include <string_view>

namespace tolmera::wizard {

namespace {

std::u16string WithBackslashes(std::u16string path) {
  std::replace(path.begin(), path.end(), u'/', u'\\');
  return path;
}

bool IsUnc(const std::u16string& path) { return path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\'; }

bool HasDrive(const std::u16string& path) { return path.size() >= 2 && path[1] == u':'; }

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// The root part: "C:" of a drive path, "\\server\share" of a UNC one.
size_t RootLength(const std::u16string& path) {
  if (HasDrive(path)) return 2;
  if (!IsUnc(path)) return 0;
  // Example: for "\\srv\share\x" the server's separator is at 5 and the share's at 11, so the root
  // is the 11 characters "\\srv\share"; with no share separator the whole path is the root.
  const size_t server = path.find(u'\\', 2);
  if (server == std::u16string::npos) return path.size();
  const size_t share = path.find(u'\\', server + 1);
  return share == std::u16string::npos ? path.size() : share;
}

// `path` joined to the folder it is relative to.
std::u16string Anchored(const std::u16string& path, const std::u16string& current) {
  if (IsUnc(path)) return path;
  if (HasDrive(path)) {
    if (path.size() > 2 && path[2] == u'\\') return path;
    const bool sameDrive = HasDrive(current) && AsciiUpper(current[0]) == AsciiUpper(path[0]);
    // Example: "d:x" with current "D:\work" gives "D:\work\x", the drive letters compared without
    // case; with current "C:\work" it gives "d:\x".
    return (sameDrive ? current : path.substr(0, 2)) + u"\\" + path.substr(2);
  }
  // A rooted path without a drive keeps only the current folder's root: "\x" with "C:\work" gives
  // "C:\x".
  if (!path.empty() && path[0] == u'\\') return current.substr(0, RootLength(current)) + path;
  return current + u"\\" + path;
}

}  // namespace

std::u16string AbsolutePath(const std::u16string& path, const std::u16string& currentFolder) {
  const std::u16string full = Anchored(WithBackslashes(path), WithBackslashes(currentFolder));
  const size_t rootLength = RootLength(full);
  // The parts are kept in `result` itself, each after a separator.
  std::u16string result = full.substr(0, rootLength);
  // The <= gives a path ending in a separator a final empty part, and the loop ends once at passes
  // the end.
  for (size_t at = rootLength; at <= full.size();) {
    size_t end = full.find(u'\\', at);
    if (end == std::u16string::npos) end = full.size();
    const std::u16string_view part(full.data() + at, end - at);
    if (part == u"..") {
      // Removes the last part with its separator; at the root ".." is ignored, so "C:\..\a" gives
      // "C:\a".
      if (result.size() > rootLength) result.resize(result.rfind(u'\\'));
    } else if (!part.empty() && part != u".") {
      result += u'\\';
      result += part;
    }
    at = end + 1;
  }
  // When only the root is left, as for "C:\.", the separator is added so the result is "C:\" and
  // not the drive-relative "C:".
  if (result.size() == rootLength) result += u'\\';
  return result;
}

}  // namespace tolmera::wizard
