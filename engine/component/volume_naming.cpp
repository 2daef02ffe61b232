/*
 * Builds the file names of a multi-volume set's volumes from the name of its last volume. The free
 * helpers split a name into folder, base and extension. The folder ends at the last backslash or
 * colon, and the extension starts at the base's last dot. TZFVolumeNaming joins those parts with a
 * zero-padded number k + 1, with ".exe" for volume 0 of a self-extracting set, or with the last
 * name itself. SpannedVolumeName asks the file system through ExistingVolumeFile and prefers the
 * set's own scheme.
 */
#include "engine/component/volume_naming.h"

#include <string>

#include "platform/filesystem.h"

namespace tolmera::engine {

namespace {

// `number` in decimal, zero-padded to at least `width` digits.
std::u16string Padded(int32_t number, size_t width) {
  std::string digits = std::to_string(number);
  // Zeros are added only when the digits are fewer than `width`. For example, 7 with width 3
  // becomes "007", while 1234 with width 3 stays "1234".
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  // Each char is widened on its own to char16_t, and the ASCII digit values carry over unchanged.
  return std::u16string(digits.begin(), digits.end());
}

size_t FolderEnd(const std::u16string& fileName) {
  const size_t separator = fileName.find_last_of(u"\\:");
  // A name with no separator has no folder part. For "C:\a\arc.zip" the last separator is at 4, so
  // the name part starts at 5.
  return separator == std::u16string::npos ? 0 : separator + 1;
}

// Only A to Z are folded; every other character passes through unchanged.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

}  // namespace

TZFNameParts SplitFileName(const std::u16string& fileName) {
  const size_t nameStart = FolderEnd(fileName);
  const size_t dot = fileName.rfind(u'.');
  // A dot inside the folder part does not start an extension. For example, "dir.v\arc" gets an
  // empty extension, and a found dot stays at the front of the extension.
  const size_t baseEnd = dot == std::u16string::npos || dot < nameStart ? fileName.size() : dot;
  return {fileName.substr(0, nameStart), fileName.substr(nameStart, baseEnd - nameStart), fileName.substr(baseEnd)};
}

std::u16string FileNamePart(const std::u16string& fileName) { return fileName.substr(FolderEnd(fileName)); }

bool HasExeExtension(const std::u16string& fileName) { return NameContainsExe(SplitFileName(fileName).Extension); }

bool NameContainsExe(std::u16string text) {
  // `text` is taken by value, so lowering it in place leaves the caller's string as it was.
  for (char16_t& c : text) c = LowerAscii(c);
  return text.find(u".exe") != std::u16string::npos;
}

std::u16string ChangeExtension(const std::u16string& fileName, const std::u16string& extension) {
  const TZFNameParts parts = SplitFileName(fileName);
  return parts.Path + parts.Base + extension;
}

std::u16string TZFVolumeNaming::NumberedName(int32_t k, bool advanced) const {
  const TZFNameParts parts = SplitFileName(lastVolumeName_);
  // For "C:\arc.zip" and k 0, the advanced scheme gives "C:\arc_001.zip" and the plain scheme
  // gives "C:\arc.Z01". The plain scheme drops the original extension.
  if (advanced) return parts.Path + parts.Base + u"_" + Padded(k + 1, 3) + parts.Extension;
  return parts.Path + parts.Base + u".Z" + Padded(k + 1, 2);
}

std::u16string TZFVolumeNaming::SplitVolumeName(int32_t k, int32_t lastVolume) const {
  // The last volume wins even when k is 0. While lastVolume is -1, no index of 0 or more matches
  // it.
  if (k == lastVolume) return lastVolumeName_;
  if (k == 0 && selfExtracting_) return ChangeExtension(lastVolumeName_, u".exe");
  return NumberedName(k, advanced_);
}

std::u16string TZFVolumeNaming::SpannedName(int32_t k, bool advanced) const {
  if (advanced) return NumberedName(k, true);
  return selfExtracting_ ? ChangeExtension(lastVolumeName_, u".exe") : lastVolumeName_;
}

std::u16string TZFVolumeNaming::SpannedVolumeName(int32_t k) const {
  const std::u16string own = SpannedName(k, advanced_);
  if (!ExistingVolumeFile(own).empty()) return own;
  const std::u16string other = SpannedName(k, !advanced_);
  if (!ExistingVolumeFile(other).empty()) return other;
  // When neither name exists on disk, the result falls back to the name under this set's own
  // scheme.
  return own;
}

std::u16string ExistingVolumeFile(const std::u16string& name) { return platform::FindFileIgnoringCase(name); }

}  // namespace tolmera::engine
