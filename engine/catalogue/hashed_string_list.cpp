/*
 * Keeps the string list and its lookup table in step. Each change either updates the one key it
 * touches or marks the table stale. EnsureValueTable is the only place that builds or refills the
 * table, and it runs before any lookup or replacement reads it.
 */
#include "engine/catalogue/hashed_string_list.h"

#include <algorithm>

#include "engine/catalogue/name_case.h"
#include "platform/standard_errors.h"

namespace tolmera::engine {

template <class Use>
auto TZFHashedStringList::WithKey(std::u16string_view s, Use use) const {
  // The lower-cased copy lives only until `use` returns, so `use` must not keep the view it is
  // given.
  if (caseSensitive_ || IsLowerName(s)) return use(s);
  return use(std::u16string_view(LowerName(s)));
}

void TZFHashedStringList::CheckIndex(int32_t i) const {
  if (i < 0 || i >= Count()) platform::ThrowOutOfRange("string list index out of bounds");
}

void TZFHashedStringList::AddKey(int32_t i) {
  const std::u16string_view s = strings_[static_cast<size_t>(i)];
  if (caseSensitive_ || IsLowerName(s)) {
    table_->AddStable(s, i);  // the arena keeps the units until Clear, which clears the table too
  } else {
    table_->Add(LowerName(s), i);
  }
}

int32_t TZFHashedStringList::Add(std::u16string_view s) {
  const int32_t index = Count();
  strings_.push_back(text_.Store(s));
  // The index is taken before the push, so it is the new string's position.
  if (table_ && tableValid_) AddKey(index);
  // The load is checked after the key is added; with 1000 buckets, the 5001st Add drops the table.
  if (table_ && strings_.size() > static_cast<size_t>(kMaximumLoad) * table_->BucketCount()) {
    table_.reset();
    tableValid_ = false;
  }
  return index;
}

void TZFHashedStringList::Reserve(int32_t count) { strings_.reserve(static_cast<size_t>(std::max(count, 0))); }

void TZFHashedStringList::Clear() {
  strings_.clear();
  if (table_) table_->Clear();
  text_.Clear();
  // An empty list agrees with an emptied table, so the table counts as valid again.
  tableValid_ = true;
}

void TZFHashedStringList::Delete(int32_t i) {
  CheckIndex(i);
  if (table_ && tableValid_ && i == Count() - 1) {
    // The last string's index is the only one that changes nothing else.
    WithKey(strings_.back(), [&](std::u16string_view key) { table_->Remove(key, i); });
  } else {
    // Deleting any other index shifts the indices after it, so the whole table must be refilled on
    // the next lookup.
    tableValid_ = false;
  }
  strings_.erase(strings_.begin() + i);
}

void TZFHashedStringList::EnsureValueTable() {
  if (!table_) {
    // Example: 300 strings give 1000 buckets; 4000 strings give 4000.
    const uint32_t buckets = std::max<uint32_t>(static_cast<uint32_t>(Count()), kMinimumBuckets);
    table_ = std::make_unique<TZFStringHash>(buckets);
    // As many items as the table takes before it is dropped.
    table_->Reserve(size_t{kMaximumLoad} * buckets);
    // A new table is empty, so it is marked stale to force the fill below.
    tableValid_ = false;
  }
  if (!tableValid_) {
    table_->Clear();
    for (int32_t i = 0; i < Count(); ++i) AddKey(i);
    tableValid_ = true;
  }
}

int32_t TZFHashedStringList::IndexOf(std::u16string_view s) {
  EnsureValueTable();
  return WithKey(s, [&](std::u16string_view key) { return table_->ValueOf(key); });
}

void TZFHashedStringList::ReplaceAt(int32_t i, std::u16string_view s) {
  CheckIndex(i);
  EnsureValueTable();
  std::u16string_view& slot = strings_[static_cast<size_t>(i)];
  // The old key is removed before the slot changes, because the key derives from the old string;
  // EnsureValueTable above guarantees the table holds it.
  WithKey(slot, [&](std::u16string_view key) { table_->Remove(key, i); });
  // The old units stay in the arena until Clear.
  slot = text_.Store(s);
  AddKey(i);
}

}  // namespace tolmera::engine
