// Where each entry of the open archive may keep its data.
//
// Archives written by real tools lay their entries one after the other: a
// local header, its data, perhaps a descriptor, then the next local header.
// An entry whose local header lies where another entry's header or data is
// (many central records pointing at one local entry, or at the middle of
// one) turns a small archive into any amount of output; such an entry is
// damaged. TZFEntryExtents is worked out once per run from the catalogue, in
// O(n log n), and tells the decoder for each entry how far its local header
// and data may reach.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/catalogue/dir_item.h"

namespace tolmera::engine {

class TZFDirManager;

class TZFEntryExtents {
 public:
  // No entry bounded: an empty catalogue, or a decoder used on its own.
  TZFEntryExtents() = default;
  explicit TZFEntryExtents(const TZFDirManager& manager);

  // Entry `index` may use the bytes from its local-header offset up to, not
  // including, the returned position of its volume: the next entry's local
  // header there, kUnbounded when no entry follows on that volume, and
  // kShared when another entry starts at the same position (both are
  // damaged). An index outside the catalogue it was made from is unbounded.
  int64_t DataLimit(int32_t index) const;

  static constexpr int64_t kUnbounded = INT64_MAX;
  static constexpr int64_t kShared = -1;

 private:
  std::vector<int64_t> limits_;  // by catalogue index
};

}  // namespace tolmera::engine
