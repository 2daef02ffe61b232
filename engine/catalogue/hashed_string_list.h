// TZFHashedStringList: a list of UTF-16 strings whose IndexOf goes through a
// TZFStringHash value table (key: the string, lower-cased unless the list is
// case-sensitive; value: its index).
//
// The table is made by the first IndexOf or ReplaceAt, with max(count, 1000)
// buckets. Add keeps a valid table up to date; once the list holds more than
// 5 strings per bucket the table is dropped, and the next lookup builds a new
// one sized to the list, so lookups stay short and building stays linear
// overall. Delete marks the table stale; the next lookup rebuilds it. A
// rebuild adds the strings in index order, each at the head of its chain, so
// IndexOf of a string held twice gives the higher index.
//
// The strings' units live in a text arena, not in one allocation each; a
// replaced or deleted string's units stay there until Clear. Keys that equal
// their string (already lower-cased, or a case-sensitive list) are not
// copied into the table either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue/string_hash.h"
#include "engine/catalogue/text_arena.h"

namespace tolmera::engine {

class TZFHashedStringList {
 public:
  static constexpr uint32_t kMinimumBuckets = 1000;
  static constexpr uint32_t kMaximumLoad = 5;  // strings per bucket before the table is dropped

  explicit TZFHashedStringList(bool caseSensitive = false) : caseSensitive_(caseSensitive) {}

  // Appends `s`; returns its index.
  int32_t Add(std::u16string_view s);
  void Clear();
  // Removes string i. Throws std::out_of_range outside 0..Count()-1.
  void Delete(int32_t i);
  // The index of `s` (the higher one among equal strings), or -1.
  int32_t IndexOf(std::u16string_view s);
  // Stores `s` at i in place of the string there. Throws std::out_of_range
  // outside 0..Count()-1.
  void ReplaceAt(int32_t i, std::u16string_view s);
  // Room for `count` strings without the list moving.
  void Reserve(int32_t count);

  int32_t Count() const { return static_cast<int32_t>(strings_.size()); }
  // String i; the view stays valid until the list is cleared or destroyed.
  std::u16string_view Strings(int32_t i) const { return strings_.at(static_cast<size_t>(i)); }
  bool CaseSensitive() const { return caseSensitive_; }

  // The value table as it stands, for tests and measurements.
  bool HasValueTable() const { return table_ != nullptr; }
  bool ValueTableValid() const { return tableValid_; }
  uint32_t ValueTableBuckets() const { return table_ ? table_->BucketCount() : 0; }

 private:
  // Calls `use` with the table key of `s`: `s` itself when the list is
  // case-sensitive or `s` has no upper-case units, else its lower-cased copy.
  template <class Use>
  auto WithKey(std::u16string_view s, Use use) const;
  // Adds string i's key to the table, without a copy when the key is the
  // string itself.
  void AddKey(int32_t i);
  void CheckIndex(int32_t i) const;
  // Makes the table exist and agree with the list.
  void EnsureValueTable();

  bool caseSensitive_;
  TZFTextArena text_;                      // the strings' units
  std::vector<std::u16string_view> strings_;  // views into text_
  std::unique_ptr<TZFStringHash> table_;
  bool tableValid_ = true;  // a list without a table counts as valid
};

}  // namespace tolmera::engine
