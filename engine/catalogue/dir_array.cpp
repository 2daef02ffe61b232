/*
 * The catalogue keeps the items_ vector and the names_ hashed list parallel. Every name stored
 * passes through Lowered, so the list holds only lower-cased names. SetItem, SetName and Delete
 * change both sides at the same index. SetCount grows storage ahead of need in both, and items
 * must be named in index order, since names are only appended at the list's end.
 */
#include "engine/catalogue/dir_array.h"

#include <algorithm>
#include <climits>

#include "engine/catalogue/name_case.h"
#include "engine/errors/ezf_exception.h"
#include "engine/errors/native_error.h"

namespace tolmera::engine {

namespace {

// `name` lower-cased; `storage` holds the lower-cased copy when one is needed.
std::u16string_view Lowered(std::u16string_view name, std::u16string& storage) {
  // Returns the input unchanged when it is already lower-case, avoiding a copy; the returned view
  // may point into `storage`, which must outlive its use.
  if (IsLowerName(name)) return name;
  storage = LowerName(name);
  return storage;
}

}  // namespace

void TZFDirArray::CheckIndex(int32_t i, int32_t nativeError) const {
  if (i < 0 || i >= Count()) RaiseZFError(nativeError);
}

void TZFDirArray::Clear() {
  items_.clear();
  items_.shrink_to_fit();
  names_.Clear();
  growthStep_ = kInitialGrowthStep;
}

void TZFDirArray::SetCount(int32_t n) {
  // A count of zero or less also resets the growth step to 500.
  if (n <= 0) {
    Clear();
    return;
  }
  if (n > Allocated()) {
    growthStep_ = std::min(growthStep_ * 2, kMaximalGrowthStep);
    const int64_t allocated = Allocated();
    // Example: empty catalogue, step 500 doubles to 1000, n = 1 reserves max(1000, 1, 0) = 1000;
    // the next growth past 1000 uses step 2000 and reserves max(3000, n, 1500).
    const auto capacity = static_cast<size_t>(std::max({allocated + growthStep_, int64_t{n}, allocated + allocated / 2}));
    items_.reserve(capacity);
    names_.Reserve(static_cast<int32_t>(std::min<size_t>(capacity, INT32_MAX)));
  }
  while (names_.Count() > n) names_.Delete(names_.Count() - 1);
  items_.resize(static_cast<size_t>(n));
}

TDirItem& TZFDirArray::ItemAt(int32_t i) {
  CheckIndex(i, native::kItemAddressIndex);
  return items_[static_cast<size_t>(i)];
}

const TDirItem& TZFDirArray::ItemAt(int32_t i) const {
  CheckIndex(i, native::kItemAddressIndex);
  return items_[static_cast<size_t>(i)];
}

TDirItem TZFDirArray::GetItem(int32_t i) const {
  CheckIndex(i, native::kItemReadIndex);
  return items_[static_cast<size_t>(i)];
}

void TZFDirArray::SetItem(int32_t i, const TDirItem& item) {
  CheckIndex(i, native::kItemStoreIndex);
  std::u16string storage;
  // The name list can be shorter than the items after SetCount; only the next index in order may
  // be appended, and skipping one raises native 58.
  if (i < names_.Count()) {
    names_.ReplaceAt(i, Lowered(item.EntryName, storage));
  } else if (i == names_.Count()) {
    names_.Add(Lowered(item.EntryName, storage));
  } else {
    RaiseZFError(native::kNameListMismatch);
  }
  items_[static_cast<size_t>(i)] = item;
}

void TZFDirArray::SetName(int32_t i, std::u16string name) {
  TDirItem& item = ItemAt(i);
  // A new, zeroed item has an empty name; if an earlier nameless item holds that empty name, it is
  // found under another index and native 59 follows.
  const int32_t found = names_.IndexOf(item.EntryName);  // the list lower-cases what it looks up
  std::u16string storage;
  if (found < 0) {
    // The append lines up with i only when the list's length is i, which holds when items are
    // named in index order.
    names_.Add(Lowered(name, storage));
  } else if (found == i) {
    names_.ReplaceAt(i, Lowered(name, storage));
  } else {
    RaiseZFError(native::kNameUnderOtherIndex);
  }
  item.EntryName = std::move(name);
}

void TZFDirArray::Delete(int32_t i) {
  CheckIndex(i, native::kItemDeleteIndex);
  // Item i may not have a name yet, so the name is removed only when the list reaches it.
  if (i < names_.Count()) names_.Delete(i);
  items_.erase(items_.begin() + i);
}

void TZFDirArray::ClearSelection() {
  for (TDirItem& item : items_) item.Selected = false;
}

void TZFDirArray::Assign(const TZFDirArray& other) {
  // Without this guard Clear would empty `other` as well before the copy.
  if (&other == this) return;
  Clear();
  items_ = other.items_;
  // Names are added one at a time so this list builds its own hash entries; they are already
  // lower-cased.
  for (int32_t i = 0; i < other.names_.Count(); ++i) names_.Add(other.names_.Strings(i));
}

int32_t TZFDirArray::IndexOfName(std::u16string_view name) { return names_.IndexOf(name); }

}  // namespace tolmera::engine
