/*
 * Works out, for each catalogue entry, the exclusive end of the bytes its local header and data
 * may use on its start volume. The constructor sorts entry indices by start volume, then header
 * offset. An entry sharing its start with a neighbour in that order gets kShared. An entry
 * followed by another on the same volume gets that entry's offset. All others stay kUnbounded.
 * DataLimit only reads the result.
 */
#include "engine/extract/entry_extents.h"

#include <algorithm>
#include <numeric>

#include "engine/catalogue/dir_manager.h"

namespace tolmera::engine {

TZFEntryExtents::TZFEntryExtents(const TZFDirManager& manager) {
  const TZFDirArray& catalogue = manager.Catalogue;
  const auto count = static_cast<size_t>(catalogue.Count());
  struct Start {
    int32_t volume;
    uint64_t offset;
  };
  std::vector<Start> starts(count);
  for (size_t i = 0; i < count; ++i) {
    const TDirItem& item = catalogue.ItemAt(static_cast<int32_t>(i));
    starts[i] = {static_cast<int32_t>(EntryStartDisk(item)), EntryHeaderOffset(item)};
  }
  std::vector<int32_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  auto before = [&starts](int32_t a, int32_t b) {
    const Start& x = starts[static_cast<size_t>(a)];
    const Start& y = starts[static_cast<size_t>(b)];
    return x.volume != y.volume ? x.volume < y.volume : x.offset < y.offset;
  };
  // Sorting puts equal starts next to each other, so checking the two neighbours finds every
  // duplicate: offsets 0, 100, 100 on one volume give limits 100, kShared, kShared.
  std::sort(order.begin(), order.end(), before);

  limits_.assign(count, kUnbounded);
  for (size_t k = 0; k < count; ++k) {
    const Start& here = starts[static_cast<size_t>(order[k])];
    auto same = [&here, &starts](size_t at) {
      const Start& other = starts[at];
      return other.volume == here.volume && other.offset == here.offset;
    };
    int64_t& limit = limits_[static_cast<size_t>(order[k])];
    if ((k > 0 && same(static_cast<size_t>(order[k - 1]))) ||
        (k + 1 < count && same(static_cast<size_t>(order[k + 1])))) {
      limit = kShared;
    } else if (k + 1 < count && starts[static_cast<size_t>(order[k + 1])].volume == here.volume) {
      const uint64_t next = starts[static_cast<size_t>(order[k + 1])].offset;
      // Offsets above INT64_MAX become kUnbounded, so a limit never turns negative and is never
      // mistaken for kShared.
      limit = next > static_cast<uint64_t>(kUnbounded) ? kUnbounded : static_cast<int64_t>(next);
    }
  }
}

int64_t TZFEntryExtents::DataLimit(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= limits_.size()) return kUnbounded;
  return limits_[static_cast<size_t>(index)];
}

}  // namespace tolmera::engine
