/*
 * Walks the catalogue in index order for entries that pass a mask, an exclusion mask, an optional
 * folder restriction and an attribute filter. FindFirstEntry stores the normalised mask and
 * filters in the item's SearchState, and FindNextEntry resumes after the stored ItemIndex, so it
 * needs a prior FindFirstEntry on the same item. Each hit fills the item's name parts, sizes,
 * ratio and header fields. SelectEntries clears the selection and marks every hit.
 */
#include "engine/catalogue/entry_search.h"

#include <algorithm>

#include "engine/catalogue/name_case.h"
#include "engine/catalogue/name_parts.h"
#include "engine/catalogue/wildcard_match.h"

namespace tolmera::engine {

namespace {

// Any of these bits on an entry excludes it unless the caller's search attributes include that
// bit.
constexpr uint32_t kExcludingAttributes = 0x1E;  // hidden, system, volume label, folder

bool MatchesAny(std::u16string_view name, const std::vector<std::u16string>& masks) {
  return std::any_of(masks.begin(), masks.end(), [&](const std::u16string& mask) { return MaskMatches(name, mask); });
}

bool NamePasses(const std::u16string& entryName, const TInternalSearchRec& search, const TZFSearchSettings& settings) {
  // With property masks, the backslashed full name must match at least one file mask and no
  // exclusion mask. An empty FileMasks list therefore passes nothing.
  if (search.UsePropertyMasks) {
    const std::u16string name = ReplaceAll(entryName, u'/', u'\\');
    return MatchesAny(name, settings.FileMasks) && !MatchesAny(name, settings.ExclusionMasks);
  }
  std::u16string_view name = entryName;
  if (!name.empty() && (name.back() == u'/' || name.back() == u'\\')) name.remove_suffix(1);
  // Tries the whole name with its final separator dropped, then what FileNamePart returns for its
  // backslashed form.
  const bool pass = MaskMatches(name, search.MaskChars) ||
                    MaskMatches(FileNamePart(ReplaceAll(name, u'/', u'\\')), search.MaskChars);
  // The exclusion mask sees the name with "/" kept, only its final separator dropped.
  return pass && !MaskMatches(name, search.ExcludeMask);
}

// The folder part of a name or mask, "\" separated and lower-cased.
std::u16string LowerFolderOf(std::u16string_view path) {
  return LowerName(FolderPart(ReplaceAll(path, u'/', u'\\')));
}

// `to` := `from` with "/" turned into "\\", reusing `to`'s storage.
void AssignBackslashed(std::u16string& to, std::u16string_view from) {
  // The resize followed by a transform over every unit leaves none of the old contents.
  to.resize(from.size());
  std::transform(from.begin(), from.end(), to.begin(), [](char16_t unit) { return unit == u'/' ? u'\\' : unit; });
}

void DescribeHit(const TDirItem& entry, TZFArchiveItem& item) {
  // The name with "/" as "\\" and one final "\\" removed, split after its last "\\" or ":".
  std::u16string_view name = entry.EntryName;
  if (!name.empty() && (name.back() == u'/' || name.back() == u'\\')) name.remove_suffix(1);
  size_t split = name.size();  // after the last separator; 0 when there is none
  while (split > 0 && name[split - 1] != u'/' && name[split - 1] != u'\\' && name[split - 1] != u':') --split;
  AssignBackslashed(item.EntryFile, name.substr(split));
  AssignBackslashed(item.EntryFolder, name.substr(0, split));
  item.PackedSize = static_cast<int64_t>(EntryCompressedSize(entry));
  item.UnpackedSize = static_cast<int64_t>(EntryUncompressedSize(entry));
  // Gives the percent saved, clamped at 0 when packing grew the data. 25 packed of 100 gives 75,
  // and an empty entry counts as 100.
  item.PackRatio = item.UnpackedSize > 0
                       ? std::max(0.0, (1.0 - static_cast<double>(item.PackedSize) / item.UnpackedSize) * 100.0)
                       : 100.0;
  const TZFCentralDirHeader& header = entry.CentralHeader;
  item.IsEncrypted = (header.Flags & kFlagEncrypted) != 0;
  item.DosDate = header.DosDate;
  item.DosTime = header.DosTime;
  item.Crc32 = header.Crc32;
  item.Attributes = header.ExternalAttributes;
  item.ItemComment = entry.EntryComment;
}

bool SearchFrom(int64_t start, const TZFDirArray& catalogue, const TZFSearchSettings& settings, TZFArchiveItem& item) {
  TInternalSearchRec& search = item.SearchState;
  const std::u16string maskFolder = settings.Recurse ? std::u16string() : LowerFolderOf(search.MaskChars);
  for (int64_t i = std::max<int64_t>(start, 0); i < catalogue.Count(); ++i) {
    const TDirItem& entry = catalogue.ItemAt(static_cast<int32_t>(i));
    // Without recursion, only entries whose lower-cased folder, taken after a final "/" is
    // removed, equals the mask's folder are considered.
    if (!settings.Recurse && LowerFolderOf(WithoutFinal(entry.EntryName, u'/')) != maskFolder) continue;
    if (!NamePasses(entry.EntryName, search, settings)) continue;
    const auto missing = static_cast<uint32_t>(~search.SearchAttributes);
    // A folder entry (0x10) is skipped unless the attributes asked for include 0x10.
    if ((entry.CentralHeader.ExternalAttributes & missing & kExcludingAttributes) != 0) continue;
    // Recording the hit lets FindNextEntry resume at the following index.
    search.ItemIndex = static_cast<int32_t>(i);
    DescribeHit(entry, item);
    return true;
  }
  return false;
}

}  // namespace

bool FindFirstEntry(const TZFDirArray& catalogue, const TZFSearchSettings& settings, std::u16string_view mask,
                    TZFArchiveItem& item, int32_t attributes, std::u16string_view exclusionMask) {
  mask = mask.substr(0, mask.find(u'\0'));
  // The drive part is kept only when full paths with drive are stored.
  if (settings.StorePath != spFullPathWithDrive) mask.remove_prefix(DrivePart(mask).size());
  TInternalSearchRec& search = item.SearchState;
  // Cut to kMaskCharsLength - 1 units and stored with "/" separators.
  search.MaskChars = ReplaceAll(mask.substr(0, kMaskCharsLength - 1), u'\\', u'/');
  search.ExcludeMask.assign(exclusionMask);
  search.UsePropertyMasks = false;
  search.MaskHasWildcards = search.MaskChars.find_first_of(u"*?") != std::u16string::npos;
  search.SearchAttributes = attributes;
  search.ItemIndex = 0;
  return SearchFrom(0, catalogue, settings, item);
}

bool FindNextEntry(const TZFDirArray& catalogue, const TZFSearchSettings& settings, TZFArchiveItem& item) {
  // Widened so that adding one to ItemIndex cannot overflow int32.
  return SearchFrom(int64_t{item.SearchState.ItemIndex} + 1, catalogue, settings, item);
}

int32_t SelectEntries(TZFDirArray& catalogue, const TZFSearchSettings& settings, std::u16string_view mask,
                      int32_t attributes, std::u16string_view exclusionMask) {
  // Clearing first makes the returned count equal the entries selected now.
  catalogue.ClearSelection();
  int32_t selected = 0;
  TZFArchiveItem item;
  for (bool found = FindFirstEntry(catalogue, settings, mask, item, attributes, exclusionMask); found;
       found = FindNextEntry(catalogue, settings, item)) {
    catalogue.ItemAt(item.SearchState.ItemIndex).Selected = true;
    ++selected;
  }
  return selected;
}

}  // namespace tolmera::engine
