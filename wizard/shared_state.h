// The wizard's shared state: filled by the start-up sequence, read by the
// wizard for the rest of the program's run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tolmera::platform {
class FileStream;
}

namespace tolmera::wizard {

struct SharedState {
  std::u16string ExePath;           // full path of the running executable
  int32_t HeaderPos = 0;            // file position of the container header
  std::string ArchiveTitle;         // ArchiveName without extension (Windows-1251)
  std::string MissingPartsText;     // message for a missing part file (Windows-1251)
  std::u16string ContainerPath;     // ExePath, or the joined temporary file; empty without container
  int32_t ExtraParts = 0;           // the header field of that name
  std::u16string TempFolder;        // the system's temporary folder, set when parts were joined
  std::u16string TempFile;          // the temporary file this copy created; empty when none
  // The handle that holds TempFile for this copy's life, so that no other
  // copy's start removes it as stale; closed just before TempFile is removed
  // (by the controller, which reads the state otherwise).
  mutable std::shared_ptr<platform::FileStream> TempFileHold;
};

}  // namespace tolmera::wizard
