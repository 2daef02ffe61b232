/*
 * Turns the spanning options into a byte limit for each volume and keeps the custom volume size at
 * or above its minimum.
 */
#include "engine/component/options.h"

#include <algorithm>

namespace tolmera::engine {

void TZFSpanningOptions::SetCustomVolumeSize(int64_t size) {
  customVolumeSize_ = std::max(size, kMinimumCustomVolumeSize);
}

// Volume 0 with FirstVolumeSize 1000 gives 1000 whatever VolumeSize is; volume 1 falls through to
// the switch, where vsAutoDetect gives -1.
int64_t TZFSpanningOptions::VolumeSizeLimit(int32_t volume) const {
  if (volume == 0 && FirstVolumeSize > 0) return FirstVolumeSize;
  switch (VolumeSize) {
    case vsAutoDetect: return -1;
    case vsCustom: return customVolumeSize_;
    case vs1_44MB: return 1457664;
    case vs100MB: return 104857600;
    case vs200MB: return 209715200;
    case vs250MB: return 262144000;
    case vs600MB: return 629145600;
    case vs650MB: return 681574400;
    case vs700MB: return 734003200;
    case vs4700MB: return 4928307200;
  }
  return -1;
}

}  // namespace tolmera::engine
