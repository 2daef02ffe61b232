#include "engine/catalogue/hashed_string_list.h"

#include <algorithm>
#include <stdexcept>

#include "engine/catalogue/name_case.h"

namespace tolmera::engine {

template <class Use>
auto TZFHashedStringList::WithKey(std::u16string_view s, Use use) const {
  if (caseSensitive_ || IsLowerName(s)) return use(s);
  return use(std::u16string_view(LowerName(s)));
}

void TZFHashedStringList::CheckIndex(int32_t i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("string list index out of bounds");
}

int32_t TZFHashedStringList::Add(std::u16string s) {
  const int32_t index = Count();
  if (table_ && tableValid_) WithKey(s, [&](std::u16string_view key) { table_->Add(key, index); });
  strings_.push_back(std::move(s));
  if (table_ && strings_.size() > static_cast<size_t>(kMaximumLoad) * table_->BucketCount()) {
    table_.reset();
    tableValid_ = false;
  }
  return index;
}

void TZFHashedStringList::Clear() {
  strings_.clear();
  if (table_) table_->Clear();
  tableValid_ = true;
}

void TZFHashedStringList::Delete(int32_t i) {
  CheckIndex(i);
  if (table_ && tableValid_ && i == Count() - 1) {
    // The last string's index is the only one that changes nothing else.
    WithKey(strings_.back(), [&](std::u16string_view key) { table_->Remove(key, i); });
  } else {
    tableValid_ = false;
  }
  strings_.erase(strings_.begin() + i);
}

void TZFHashedStringList::EnsureValueTable() {
  if (!table_) {
    table_ = std::make_unique<TZFStringHash>(std::max<uint32_t>(static_cast<uint32_t>(Count()), kMinimumBuckets));
    tableValid_ = false;
  }
  if (!tableValid_) {
    table_->Clear();
    for (int32_t i = 0; i < Count(); ++i) {
      WithKey(strings_[static_cast<size_t>(i)], [&](std::u16string_view key) { table_->Add(key, i); });
    }
    tableValid_ = true;
  }
}

int32_t TZFHashedStringList::IndexOf(std::u16string_view s) {
  EnsureValueTable();
  return WithKey(s, [&](std::u16string_view key) { return table_->ValueOf(key); });
}

void TZFHashedStringList::ReplaceAt(int32_t i, std::u16string s) {
  CheckIndex(i);
  EnsureValueTable();
  std::u16string& slot = strings_[static_cast<size_t>(i)];
  WithKey(slot, [&](std::u16string_view key) { table_->Remove(key, i); });
  WithKey(s, [&](std::u16string_view key) { table_->Add(key, i); });
  slot = std::move(s);
}

}  // namespace tolmera::engine
