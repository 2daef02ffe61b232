// The parts of a Windows path as the search takes them apart. Separators are
// "\" and, for the drive, ":"; callers turn "/" into "\" first where a name
// uses it.
#pragma once

#include <string>
#include <string_view>

namespace tolmera::engine {

// After the last "\" or ":"; the whole text when there is neither.
std::u16string_view FileNamePart(std::u16string_view path);
// Up to and including the last "\" or ":"; empty when there is neither.
std::u16string_view FolderPart(std::u16string_view path);
// From the last "." of the file-name part on ("." included); empty when the
// file-name part has no ".".
std::u16string_view ExtensionPart(std::u16string_view path);
// A drive letter and its colon ("C:"), or a network server and share
// ("\\server\share", without the "\" after it); empty otherwise.
std::u16string_view DrivePart(std::u16string_view path);

// A copy with every `from` replaced by `to`.
std::u16string ReplaceAll(std::u16string_view text, char16_t from, char16_t to);
// The text without one final `unit`, when it ends with one.
std::u16string_view WithoutFinal(std::u16string_view text, char16_t unit);

}  // namespace tolmera::engine
