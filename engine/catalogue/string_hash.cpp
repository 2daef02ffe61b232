/*
 * A chained hash table whose items sit in one growing array and link to each other by index. Add
 * copies the key into the arena before AddStable links it. Lookup and Unlink both walk the chain
 * of the key's bucket from its head.
 */
#include "engine/catalogue/string_hash.h"

#include <algorithm>

namespace tolmera::engine {

TZFStringHash::TZFStringHash(uint32_t bucketCount) : buckets_(std::max<uint32_t>(bucketCount, 1), kNone) {}

uint32_t TZFStringHash::HashOf(std::u16string_view key) const {
  uint32_t h = 0;
  // For "ab": 0x61, then rotated to 0x184 and XORed with 0x62, giving 0x1E6; the bucket is that
  // value modulo the bucket count.
  for (const char16_t unit : key) h = ((h << 2) | (h >> 30)) ^ unit;
  return h;
}

uint32_t& TZFStringHash::HeadOf(std::u16string_view key) { return buckets_[HashOf(key) % buckets_.size()]; }

void TZFStringHash::Add(std::u16string_view key, int32_t value) { AddStable(keys_.Store(key), value); }

void TZFStringHash::AddStable(std::u16string_view key, int32_t value) {
  uint32_t& head = HeadOf(key);
  items_.push_back({head, value, key});
  head = static_cast<uint32_t>(items_.size() - 1);
}

int32_t TZFStringHash::ValueOf(std::u16string_view key) const {
  for (uint32_t at = buckets_[HashOf(key) % buckets_.size()]; at != kNone; at = items_[at].Next) {
    if (items_[at].Key == key) return items_[at].Value;
  }
  return -1;
}

template <class Match>
void TZFStringHash::Unlink(std::u16string_view key, Match match) {
  // Walking the link itself rather than the item lets the head and any Next be rewritten alike.
  for (uint32_t* link = &HeadOf(key); *link != kNone; link = &items_[*link].Next) {
    const THashItem& item = items_[*link];
    if (item.Key == key && match(item)) {
      *link = item.Next;
      return;
    }
  }
}

void TZFStringHash::Remove(std::u16string_view key) {
  Unlink(key, [](const THashItem&) { return true; });
}

void TZFStringHash::Remove(std::u16string_view key, int32_t value) {
  Unlink(key, [value](const THashItem& item) { return item.Value == value; });
}

void TZFStringHash::Clear() {
  std::fill(buckets_.begin(), buckets_.end(), kNone);
  items_.clear();
  keys_.Clear();
}

}  // namespace tolmera::engine
