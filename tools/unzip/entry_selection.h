// Which catalogue entries a command works on: those that one of the masks
// finds through the component's search (every entry without masks) and no
// exclusion mask finds. The search's own rules apply: a mask matches the
// whole name or its file-name part, case ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component/base_archiver.h"

namespace tolmera::unzip {

struct EntrySelection {
  std::vector<int32_t> indices;                // catalogue indices, in catalogue order
  std::vector<std::u16string> unmatchedMasks;  // masks that found nothing
};

// The mask that finds every entry (with engine::kSearchAllAttributes).
constexpr char16_t kEveryEntryMask[] = u"*.*";

// `zip` must be open.
EntrySelection SelectEntries(engine::TZFBaseArchiver& zip, const std::vector<std::u16string>& masks,
                             const std::vector<std::u16string>& exclusions);

}  // namespace tolmera::unzip
