/*
 * Describes which volume of a set is meant, as a kind plus a number, and compares two such
 * descriptions. SetLast copies LastVolumeNumber, so that field must be set first for the volume to
 * get a real number.
 */
#include "engine/component/volume_number_info.h"

namespace tolmera::engine {

void TZFVolumeNumberInfo::Reset() {
  VolumeKind = vkUnknown;
  VolumeNumber = -1;
  LastVolumeNumber = -1;
}

void TZFVolumeNumberInfo::SetFirst() {
  VolumeNumber = 0;
  VolumeKind = vkFirst;
}

void TZFVolumeNumberInfo::SetLast() {
  VolumeNumber = LastVolumeNumber;
  VolumeKind = vkLast;
}

void TZFVolumeNumberInfo::SetNumber(int32_t number) {
  VolumeKind = vkNumbered;
  VolumeNumber = number;
}

bool TZFVolumeNumberInfo::IsLast() const {
  if (LastVolumeNumber == -1) return VolumeKind == vkLast;
  return VolumeNumber == LastVolumeNumber;
}

bool TZFVolumeNumberInfo::SameVolume(const TZFVolumeNumberInfo& other) const {
  if (IsLast() && other.IsLast()) return true;
  if (IsFirst() && other.IsFirst()) return true;
  // With no number (below 0), only the kinds can be compared, so two vkUnknown records count as
  // the same volume.
  if (VolumeNumber < 0) return VolumeKind == other.VolumeKind;
  return VolumeNumber == other.VolumeNumber;
}

}  // namespace tolmera::engine
