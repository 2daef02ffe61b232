// TZFDirArray: the catalogue. Items (TDirItem) plus the hashed list of their
// lower-cased names, kept index for index: name i belongs to item i.
//
// Index errors raise EZFException without a component name: SetItem native 1,
// GetItem native 2, ItemAt and SetName native 3, Delete native 4. The name
// list's own checks raise native 58 (SetItem finds the list out of step) and
// native 59 (SetName finds the item's current name under another index, as
// for a nameless entry followed by further entries).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue/dir_item.h"
#include "engine/catalogue/hashed_string_list.h"

namespace tolmera::engine {

class TZFDirArray {
 public:
  static constexpr int32_t kInitialGrowthStep = 500;
  static constexpr int32_t kMaximalGrowthStep = 10000;

  // Frees every item and name.
  void Clear();
  // Makes the catalogue hold n items: new items are default (zeroed); items
  // past n are freed with their names. Growing past the allocation doubles the
  // growth step (up to 10000) and allocates max(allocated + step, n), and at
  // least half as much again as before, so the allocation grows
  // geometrically however long the catalogue gets.
  void SetCount(int32_t n);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t Allocated() const { return static_cast<int32_t>(items_.capacity()); }

  TDirItem& ItemAt(int32_t i);
  const TDirItem& ItemAt(int32_t i) const;
  TDirItem GetItem(int32_t i) const;
  // Stores a copy of `item` at i: name i is replaced, or appended when i is
  // the name list's length.
  void SetItem(int32_t i, const TDirItem& item);
  // Renames item i, keeping the name list in step: the item's current name
  // (lower-cased) is looked up; not found, the new name is appended; found at
  // i, it is replaced there; found elsewhere, native 59.
  void SetName(int32_t i, std::u16string name);
  void Delete(int32_t i);
  void ClearSelection();
  void Assign(const TZFDirArray& other);

  // The index of the item named `name` (case ignored), the last of equal
  // names, or -1.
  int32_t IndexOfName(std::u16string_view name);
  const TZFHashedStringList& Names() const { return names_; }

 private:
  void CheckIndex(int32_t i, int32_t nativeError) const;

  std::vector<TDirItem> items_;
  TZFHashedStringList names_{false};
  int32_t growthStep_ = kInitialGrowthStep;
};

}  // namespace tolmera::engine
