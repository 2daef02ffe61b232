// TZFStringHash: a fixed number of buckets, each a singly linked chain of
// (key, value) items. Keys compare unit by unit, exactly. A new item goes to
// the head of its chain, so among equal keys the latest added is found first.
//
// Items live in one array and their keys in a text arena, both only growing
// until Clear, not in one allocation each: a catalogue of 100,000 names costs
// a few large allocations, and dropping the table frees them at once. A
// removed item is unlinked; its slot stays unused until Clear.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue/text_arena.h"

namespace tolmera::engine {

class TZFStringHash {
 public:
  // `bucketCount` is fixed for the table's life; 0 is taken as 1.
  explicit TZFStringHash(uint32_t bucketCount);
  virtual ~TZFStringHash() = default;
  TZFStringHash(const TZFStringHash&) = delete;
  TZFStringHash& operator=(const TZFStringHash&) = delete;

  void Add(std::u16string_view key, int32_t value);
  // Add without copying the key: its units must stay as they are, where they
  // are, until Clear or the table's end (the hashed list's own strings do).
  void AddStable(std::u16string_view key, int32_t value);
  // The value of the first item whose key equals `key`, or -1.
  int32_t ValueOf(std::u16string_view key) const;
  // Unlinks the first item whose key equals `key`; nothing when there is none.
  void Remove(std::u16string_view key);
  // Unlinks the first item whose key and value both match.
  void Remove(std::u16string_view key, int32_t value);
  void Clear();

  uint32_t BucketCount() const { return static_cast<uint32_t>(buckets_.size()); }
  // Room for `count` items without the item array moving (address space
  // only: pages that are never written cost nothing).
  void Reserve(size_t count) { items_.reserve(count); }

  // The hash of a key: h := (h rotated left by 2) XOR unit, for each unit.
  virtual uint32_t HashOf(std::u16string_view key) const;

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  struct THashItem {
    uint32_t Next;  // index of the next item of the chain, or kNone
    int32_t Value;
    std::u16string_view Key;  // in keys_, or the caller's stable text
  };
  uint32_t& HeadOf(std::u16string_view key);
  template <class Match>
  void Unlink(std::u16string_view key, Match match);

  std::vector<uint32_t> buckets_;  // head item of each chain
  std::vector<THashItem> items_;
  TZFTextArena keys_;
};

}  // namespace tolmera::engine
