/*
 * Splits Windows paths at their last "\" or ":" into folder, file name and extension, and reads
 * off a drive or "\\server\share" prefix; every part returned as a view points into the caller's
 * text and lives only as long as that text.
 */
#include "engine/catalogue/name_parts.h"

namespace tolmera::engine {

namespace {

size_t LastSeparator(std::u16string_view path) { return path.find_last_of(u"\\:"); }

}  // namespace

std::u16string_view FileNamePart(std::u16string_view path) {
  const size_t at = LastSeparator(path);
  return at == std::u16string_view::npos ? path : path.substr(at + 1);
}

std::u16string_view FolderPart(std::u16string_view path) {
  const size_t at = LastSeparator(path);
  // The separator stays with the folder, so FolderPart followed by FileNamePart gives the path
  // back: "C:x" splits into "C:" and "x".
  return at == std::u16string_view::npos ? std::u16string_view() : path.substr(0, at + 1);
}

std::u16string_view ExtensionPart(std::u16string_view path) {
  const std::u16string_view file = FileNamePart(path);
  const size_t dot = file.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view() : file.substr(dot);
}

std::u16string_view DrivePart(std::u16string_view path) {
  if (path.size() >= 2 && path[1] == u':') return path.substr(0, 2);
  if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
    // "\\server\share": up to the second separator after the leading pair.
    const size_t server = path.find(u'\\', 2);
    if (server == std::u16string_view::npos) return path;
    const size_t share = path.find(u'\\', server + 1);
    // For "\\srv\share\dir" the server's separator is at 5 and the share's at 11, giving
    // "\\srv\share".
    return share == std::u16string_view::npos ? path : path.substr(0, share);
  }
  return {};
}

std::u16string ReplaceAll(std::u16string_view text, char16_t from, char16_t to) {
  std::u16string out(text);
  for (char16_t& unit : out) {
    if (unit == from) unit = to;
  }
  return out;
}

std::u16string_view WithoutFinal(std::u16string_view text, char16_t unit) {
  return !text.empty() && text.back() == unit ? text.substr(0, text.size() - 1) : text;
}

}  // namespace tolmera::engine
