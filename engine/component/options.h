// The component's two option sub-objects: Options (extraction, search and
// adding settings) and SpanningOptions (volume naming and volume sizes).
#pragma once

#include <cstdint>

#include "engine/component/enumerations.h"

namespace tolmera::engine {

struct TZFOptions {
  bool Recurse = true;                           // search descends into folders
  TZFStorePathMode StorePath = spRelativePath;   // spFullPathWithDrive keeps a mask's drive part
  TZFFileShareMode ShareMode = smShareDenyNone;  // adding only
  TZFOverwriteMode OverwriteMode = omAlways;     // existing destination files
  bool CreateDirs = true;
  bool ReplaceReadOnly = true;
  bool SetAttributes = true;
  int32_t SearchAttr = 10431;  // adding only; extraction takes its attributes as an argument
  bool FlushBuffers = true;    // on removable drives only
  bool OEMFileNames = true;    // names without the UTF-8 flag are OEM text
};

class TZFSpanningOptions {
 public:
  // The smallest custom volume size; a smaller value is raised to it.
  static constexpr int64_t kMinimumCustomVolumeSize = 65536;

  bool AdvancedNaming = false;   // volumes named base_001.ext rather than base.Z01
  int64_t FirstVolumeSize = 0;   // size limit of volume 0 when above 0
  TZFVolumeSize VolumeSize = vsAutoDetect;

  int64_t CustomVolumeSize() const { return customVolumeSize_; }
  void SetCustomVolumeSize(int64_t size);

  // The size limit in bytes of volume `volume` (0 = the first): -1 for none.
  int64_t VolumeSizeLimit(int32_t volume) const;

 private:
  int64_t customVolumeSize_ = 0;
};

}  // namespace tolmera::engine
