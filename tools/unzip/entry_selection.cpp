/*
 * Picks catalogue indices by running the component's search once per mask and marking the hits in
 * one flag per catalogue entry, and does the same for the exclusions. It keeps every index that is
 * chosen and not excluded, in catalogue order. Masks that find nothing are recorded. With neither
 * masks nor exclusions, the search is skipped.
 */
#include "tools/unzip/entry_selection.h"

#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/entry_search.h"

namespace tolmera::unzip {

namespace {

// Marks in `marks` every entry that `mask` finds; true when it found one.
bool MarkHits(engine::TZFBaseArchiver& zip, const std::u16string& mask, std::vector<bool>& marks) {
  // item carries the search state from FindFirstEntry through each FindNextEntry.
  engine::TZFArchiveItem item;
  bool any = false;
  for (bool hit = zip.FindFirstEntry(mask, item, engine::kSearchAllAttributes, u""); hit;
       hit = zip.FindNextEntry(item)) {
    // ItemIndex is a catalogue index, below Count, so it fits the vector sized to the catalogue.
    marks[static_cast<size_t>(item.SearchState.ItemIndex)] = true;
    any = true;
  }
  return any;
}

}  // namespace

EntrySelection SelectEntries(engine::TZFBaseArchiver& zip, const std::vector<std::u16string>& masks,
                             const std::vector<std::u16string>& exclusions) {
  const auto count = static_cast<size_t>(zip.DirManager()->Catalogue.Count());
  EntrySelection selection;
  // Without masks every entry is chosen (kEveryEntryMask finds them all):
  // no search needed.
  std::vector<bool> chosen(count, masks.empty());
  if (masks.empty() && exclusions.empty()) {
    selection.indices.resize(count);
    for (size_t i = 0; i < count; ++i) selection.indices[i] = static_cast<int32_t>(i);
    return selection;
  }
  for (const auto& mask : masks) {
    // A mask counts as matched even when its hits were already marked by an earlier mask.
    if (!MarkHits(zip, mask, chosen)) selection.unmatchedMasks.push_back(mask);
  }
  std::vector<bool> excluded(count, false);
  for (const auto& mask : exclusions) MarkHits(zip, mask, excluded);
  // For example, with entries 0 to 3, masks finding 1, 2 and 3 and an exclusion finding 2, the
  // selection is {1, 3}.
  for (size_t i = 0; i < count; ++i) {
    if (chosen[i] && !excluded[i]) selection.indices.push_back(static_cast<int32_t>(i));
  }
  return selection;
}

}  // namespace tolmera::unzip
