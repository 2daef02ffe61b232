// Opening the archive the user named, for reading only.
//
// The file is opened with mode 0x0040 (read, others may read and write) and
// never created: a name that does not exist is the engine's native 12. When
// the named file is missing but the name with ".zip" or ".ZIP" added exists,
// that file is taken, as the common unzip tools do.
//
// An installer (a PE image followed by a container whose header the
// container code finds), and every other file with the extension ".exe", is
// opened as one plain archive (TreatAsSingleVolume): its own archive is
// read, not a sibling ".ZIP" file.
// An installer whose container continues in part files is joined first into
// a temporary file of its own, as the wizard joins it ("arh.tmp", or
// "arh-N.tmp" when that name is taken, in the temporary folder), which is
// read and deleted afterwards. Every other file goes through
// the engine's volume-set detection, so that split and spanned sets open from
// their last volume.
#pragma once

#include <memory>
#include <string>

#include "engine/component/zip_archiver.h"
#include "platform/file_stream.h"

namespace tolmera::unzip {

class ReadOnlyArchive {
 public:
  // Sets up `zip` (FileName, TreatAsSingleVolume) and opens the archive.
  // Throws tolmera::Exception: EZFException from the engine (native 12 for a
  // missing file), the platform's errors for a file that cannot be read, and
  // a plain Exception when an installer's part files are incomplete.
  ReadOnlyArchive(engine::TZipArchiver& zip, const std::u16string& typedName);
  // Closes the archive and deletes a joined temporary file.
  ~ReadOnlyArchive();
  ReadOnlyArchive(const ReadOnlyArchive&) = delete;
  ReadOnlyArchive& operator=(const ReadOnlyArchive&) = delete;

  bool IsInstaller() const { return installer_; }
  // The archive's file as the user knows it (for "Archive:" lines).
  const std::u16string& DisplayName() const { return displayName_; }

 private:
  void Open(const std::u16string& path);
  // Joins an installer's part files; the joined file's path.
  std::u16string JoinParts(const std::u16string& installerPath, int32_t extraParts);

  engine::TZipArchiver& zip_;
  std::u16string displayName_;
  bool installer_ = false;
  std::u16string joinedFile_;  // to delete when closed
  std::unique_ptr<platform::FileStream> joinedHold_;  // holds it till then
};

// The engine-form path of a file name the user typed: "/" becomes the
// engine's "\" (on Windows too, where both separate folders).
std::u16string EnginePath(const std::u16string& typedName);

// The engine-form path of a folder the user typed, made absolute: the
// engine creates a destination's missing folders from the top down and
// needs the top.
std::u16string AbsoluteFolder(const std::u16string& typedName);

}  // namespace tolmera::unzip
