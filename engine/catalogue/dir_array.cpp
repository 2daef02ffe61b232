#include "engine/catalogue/dir_array.h"

#include <algorithm>

#include "engine/catalogue/name_case.h"
#include "engine/errors/ezf_exception.h"

namespace tolmera::engine {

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
  if (n <= 0) {
    Clear();
    return;
  }
  if (n > Allocated()) {
    growthStep_ = std::min(growthStep_ * 2, kMaximalGrowthStep);
    const int64_t allocated = Allocated();
    items_.reserve(static_cast<size_t>(std::max({allocated + growthStep_, int64_t{n}, allocated + allocated / 2})));
  }
  while (names_.Count() > n) names_.Delete(names_.Count() - 1);
  items_.resize(static_cast<size_t>(n));
}

TDirItem& TZFDirArray::ItemAt(int32_t i) {
  CheckIndex(i, 3);
  return items_[static_cast<size_t>(i)];
}

const TDirItem& TZFDirArray::ItemAt(int32_t i) const {
  CheckIndex(i, 3);
  return items_[static_cast<size_t>(i)];
}

TDirItem TZFDirArray::GetItem(int32_t i) const {
  CheckIndex(i, 2);
  return items_[static_cast<size_t>(i)];
}

void TZFDirArray::SetItem(int32_t i, const TDirItem& item) {
  CheckIndex(i, 1);
  if (i < names_.Count()) {
    names_.ReplaceAt(i, LowerName(item.EntryName));
  } else if (i == names_.Count()) {
    names_.Add(LowerName(item.EntryName));
  } else {
    RaiseZFError(58);
  }
  items_[static_cast<size_t>(i)] = item;
}

void TZFDirArray::SetName(int32_t i, std::u16string name) {
  TDirItem& item = ItemAt(i);
  const int32_t found = names_.IndexOf(LowerName(item.EntryName));
  if (found < 0) {
    names_.Add(LowerName(name));
  } else if (found == i) {
    names_.ReplaceAt(i, LowerName(name));
  } else {
    RaiseZFError(59);
  }
  item.EntryName = std::move(name);
}

void TZFDirArray::Delete(int32_t i) {
  CheckIndex(i, 4);
  if (i < names_.Count()) names_.Delete(i);
  items_.erase(items_.begin() + i);
}

void TZFDirArray::ClearSelection() {
  for (TDirItem& item : items_) item.Selected = false;
}

void TZFDirArray::Assign(const TZFDirArray& other) {
  if (&other == this) return;
  Clear();
  items_ = other.items_;
  for (int32_t i = 0; i < other.names_.Count(); ++i) names_.Add(other.names_.Strings(i));
}

int32_t TZFDirArray::IndexOfName(std::u16string_view name) { return names_.IndexOf(LowerName(name)); }

}  // namespace tolmera::engine
