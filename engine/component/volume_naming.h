// File names of the volumes of a multi-volume set, formed from the name of
// its last volume, path + base + extension (volume index k counts from 0):
//
//   split set, plain naming      path + base + ".Z" + (k + 1), at least two digits   arc.Z01
//   split set, advanced naming   path + base + "_" + (k + 1), three digits + ext     arc_001.zip
//   volume 0 of a self-extracting set                  path + base + ".exe"
//   the last volume                                    the last volume's name
//   spanned set, every disk      the last volume's name (".exe" as the extension
//                                for a self-extracting set), or the advanced name
#pragma once

#include <cstdint>
#include <string>

namespace tolmera::engine {

// The parts of a file name: folder (up to and including the last "\" or
// ":"), base, and extension (from the base's last ".", empty when none).
struct TZFNameParts {
  std::u16string Path;
  std::u16string Base;
  std::u16string Extension;
};
TZFNameParts SplitFileName(const std::u16string& fileName);

// The text after the last "\" or ":".
std::u16string FileNamePart(const std::u16string& fileName);

// True when the extension contains ".exe", compared in lower case.
bool HasExeExtension(const std::u16string& fileName);
// True when the text contains ".exe", compared in lower case.
bool NameContainsExe(std::u16string text);

// The name of `fileName` with its extension replaced by `extension`.
std::u16string ChangeExtension(const std::u16string& fileName, const std::u16string& extension);

class TZFVolumeNaming {
 public:
  TZFVolumeNaming(std::u16string lastVolumeName, bool advancedNaming, bool selfExtracting)
      : lastVolumeName_(std::move(lastVolumeName)), advanced_(advancedNaming), selfExtracting_(selfExtracting) {}

  // Split-set volume `k` under the plain (advanced false) or advanced naming.
  std::u16string NumberedName(int32_t k, bool advanced) const;
  // Split-set volume `k` under this set's naming; `lastVolume` is the last
  // volume's index, or -1 while it is unknown.
  std::u16string SplitVolumeName(int32_t k, int32_t lastVolume) const;
  // The name that disk `k` of a spanned set is looked for under: the name of
  // this set's scheme when a file of it exists, else the other scheme's when
  // that exists, else the first.
  std::u16string SpannedVolumeName(int32_t k) const;

 private:
  std::u16string SpannedName(int32_t k, bool advanced) const;

  std::u16string lastVolumeName_;
  bool advanced_;
  bool selfExtracting_;
};

// The name under which a file exists, also when it differs in case only
// (POSIX), or empty.
std::u16string ExistingVolumeFile(const std::u16string& name);

}  // namespace tolmera::engine
