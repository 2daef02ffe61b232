// TZFStringHash: a fixed number of buckets, each a singly linked chain of
// (key, value) items. Keys compare unit by unit, exactly. A new item goes to
// the head of its chain, so among equal keys the latest added is found first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolmera::engine {

class TZFStringHash {
 public:
  // `bucketCount` is fixed for the table's life; 0 is taken as 1.
  explicit TZFStringHash(uint32_t bucketCount);
  virtual ~TZFStringHash();
  TZFStringHash(const TZFStringHash&) = delete;
  TZFStringHash& operator=(const TZFStringHash&) = delete;

  void Add(std::u16string_view key, int32_t value);
  // The value of the first item whose key equals `key`, or -1.
  int32_t ValueOf(std::u16string_view key) const;
  // Unlinks the first item whose key equals `key`; nothing when there is none.
  void Remove(std::u16string_view key);
  // Unlinks the first item whose key and value both match.
  void Remove(std::u16string_view key, int32_t value);
  void Clear();

  uint32_t BucketCount() const { return static_cast<uint32_t>(buckets_.size()); }

  // The hash of a key: h := (h rotated left by 2) XOR unit, for each unit.
  virtual uint32_t HashOf(std::u16string_view key) const;

 private:
  struct THashItem {
    THashItem* Next;
    std::u16string Key;
    int32_t Value;
  };
  THashItem*& BucketOf(std::u16string_view key);
  THashItem* const& BucketOf(std::u16string_view key) const;
  template <class Match>
  void Unlink(std::u16string_view key, Match match);

  std::vector<THashItem*> buckets_;
};

}  // namespace tolmera::engine
