// Finding entries: FindFirstEntry / FindNextEntry over the catalogue, by a
// mask, an exclusion mask, search attributes and the component's recursion
// option. The search lives in the caller's TZFArchiveItem; nothing else
// remembers it, so searches may run side by side, and each call reads the
// catalogue as it stands.
//
// An entry is a hit when
// - with Recurse off, its folder is the mask's folder (case ignored);
// - its name (one final "/" removed) or its file-name part matches the mask,
//   and its name does not match the exclusion mask (MaskMatches: an empty
//   mask matches nothing, so an empty exclusion mask excludes nothing and an
//   empty search mask finds nothing);
// - it has none of the hidden, system, volume-label and folder attributes
//   (0x02, 0x04, 0x08, 0x10) that the search attributes lack. 10431 (0x28BF)
//   finds every entry.
// With UsePropertyMasks the component's FileMasks and ExclusionMasks are
// matched against the name with "\" separators instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue/archive_enums.h"
#include "engine/catalogue/dir_array.h"

namespace tolmera::engine {

// The component's state that the search reads.
struct TZFSearchSettings {
  bool Recurse = true;                         // Options.Recurse
  TZFStorePathMode StorePath = spRelativePath; // Options.StorePath
  std::vector<std::u16string> FileMasks;       // FileMasks
  std::vector<std::u16string> ExclusionMasks;  // ExclusionMasks
};

constexpr size_t kMaskCharsLength = 260;  // MaskChars holds 259 units and a terminator
constexpr int32_t kSearchAllAttributes = 10431;

// The search cursor.
struct TInternalSearchRec {
  int32_t ItemIndex = 0;           // the current hit; the next search starts after it
  std::u16string MaskChars;        // the prepared mask, at most 259 units (longer masks are cut)
  bool MaskHasWildcards = false;   // the mask holds "*" or "?"
  int32_t SearchAttributes = 0;
  std::u16string ExcludeMask;
  bool UsePropertyMasks = false;   // match FileMasks / ExclusionMasks instead
};

// A hit.
struct TZFArchiveItem {
  std::u16string EntryFile;    // file-name part of the name ("/" as "\", one final "\" removed)
  std::u16string EntryFolder;  // folder part of that name, final "\" included; empty at top level
  int64_t PackedSize = 0;
  int64_t UnpackedSize = 0;
  double PackRatio = 0;        // (1 - packed / unpacked) x 100; 100 when unpacked is 0; never below 0
  bool IsEncrypted = false;    // flag bit 0
  uint16_t DosDate = 0;
  uint16_t DosTime = 0;
  uint32_t Crc32 = 0;
  uint32_t Attributes = 0;     // external attributes
  std::string ItemComment;
  TInternalSearchRec SearchState;
};

// Prepares `item.SearchState` and searches from the first entry. The mask's
// drive part ("C:", "\\server\share") is dropped unless StorePath is
// spFullPathWithDrive, and its "\" become "/". True when a hit was found;
// `item` then describes it.
bool FindFirstEntry(const TZFDirArray& catalogue, const TZFSearchSettings& settings, std::u16string_view mask,
                    TZFArchiveItem& item, int32_t attributes, std::u16string_view exclusionMask);
// Searches on after `item.SearchState.ItemIndex`. False when no further entry
// is a hit, then and on every later call; the cursor is left as it was.
bool FindNextEntry(const TZFDirArray& catalogue, const TZFSearchSettings& settings, TZFArchiveItem& item);

// The selection of a processing run: clears every Selected mark, then marks
// every hit of the search. Returns the number of entries marked.
int32_t SelectEntries(TZFDirArray& catalogue, const TZFSearchSettings& settings, std::u16string_view mask,
                      int32_t attributes, std::u16string_view exclusionMask);

}  // namespace tolmera::engine
