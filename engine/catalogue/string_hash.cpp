#include "engine/catalogue/string_hash.h"

#include <algorithm>

namespace tolmera::engine {

TZFStringHash::TZFStringHash(uint32_t bucketCount) : buckets_(std::max<uint32_t>(bucketCount, 1), nullptr) {}

TZFStringHash::~TZFStringHash() { Clear(); }

uint32_t TZFStringHash::HashOf(std::u16string_view key) const {
  uint32_t h = 0;
  for (const char16_t unit : key) h = ((h << 2) | (h >> 30)) ^ unit;
  return h;
}

TZFStringHash::THashItem*& TZFStringHash::BucketOf(std::u16string_view key) {
  return buckets_[HashOf(key) % buckets_.size()];
}

TZFStringHash::THashItem* const& TZFStringHash::BucketOf(std::u16string_view key) const {
  return buckets_[HashOf(key) % buckets_.size()];
}

void TZFStringHash::Add(std::u16string_view key, int32_t value) {
  THashItem*& head = BucketOf(key);
  head = new THashItem{head, std::u16string(key), value};
}

int32_t TZFStringHash::ValueOf(std::u16string_view key) const {
  for (const THashItem* item = BucketOf(key); item != nullptr; item = item->Next) {
    if (item->Key == key) return item->Value;
  }
  return -1;
}

template <class Match>
void TZFStringHash::Unlink(std::u16string_view key, Match match) {
  for (THashItem** link = &BucketOf(key); *link != nullptr; link = &(*link)->Next) {
    if ((*link)->Key == key && match(**link)) {
      THashItem* gone = *link;
      *link = gone->Next;
      delete gone;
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
  // Chains are walked, not destroyed recursively: one can be as long as the list.
  for (THashItem*& head : buckets_) {
    while (head != nullptr) {
      THashItem* next = head->Next;
      delete head;
      head = next;
    }
  }
}

}  // namespace tolmera::engine
