// Which volume of a multi-volume set is meant: the first, the last, one by
// number, or not known yet. The last volume's number may itself be unknown
// (-1) until the end record has been read.
#pragma once

#include <cstdint>

namespace tolmera::engine {

class TZFVolumeNumberInfo {
 public:
  enum Kind : uint8_t { vkFirst = 0, vkLast = 1, vkNumbered = 2, vkUnknown = 3 };

  Kind VolumeKind = vkUnknown;
  int32_t VolumeNumber = -1;
  int32_t LastVolumeNumber = -1;

  // Unknown kind, number -1, last number -1.
  void Reset();
  void SetFirst();
  // The number becomes the last volume's number (-1 while that is unknown).
  void SetLast();
  void SetNumber(int32_t number);

  bool IsFirst() const { return VolumeNumber == 0; }
  // By number once the last number is known, by kind before.
  bool IsLast() const;
  // Both last, both first, equal kinds while this number is unknown, or equal numbers.
  bool SameVolume(const TZFVolumeNumberInfo& other) const;
};

}  // namespace tolmera::engine
