// The archive component's enumerations that the catalogue and the search
// use: the operation a processing run marks on an item, and how paths (and
// the drive part of a search mask) are stored.
#pragma once

#include <cstdint>

namespace tolmera::engine {

enum TZFProcessOperation : uint8_t {
  poAdd = 0,
  poMove = 1,
  poDelete = 2,
  poUpdate = 3,
  poExtract = 4,
  poTest = 5,
  poRename = 6,
  poChangeAttr = 7,
  poChangeComment = 8,
  poMakeSFX = 9,
};

enum TZFStorePathMode : uint8_t {
  spNoPath = 0,
  spRelativePath = 1,
  spFullPath = 2,
  spFullPathWithDrive = 3,
};

}  // namespace tolmera::engine
