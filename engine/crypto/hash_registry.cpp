/*
 * Registers SHA-1 as the only hash descriptor. Three plain functions construct and drive a TSha1
 * inside a THashState's byte buffer. FindHash scans the static table by ID or by name and returns
 * a pointer that stays valid for the program's life.
 */
#include "engine/crypto/hash_registry.h"

#include <new>

#include "engine/crypto/sha1.h"

namespace tolmera::engine {

namespace {

// These checks make sure the placement new below fits the buffer's size and alignment.
static_assert(sizeof(TSha1) <= sizeof(THashState) && alignof(TSha1) <= alignof(THashState));
static_assert(kSha1BlockLength <= kMaxHashBlockLength && kSha1DigestLength <= kMaxHashDigestLength);

// std::launder reaches the TSha1 that placement new created in the raw bytes.
TSha1& Sha1In(THashState& state) { return *std::launder(reinterpret_cast<TSha1*>(state.Bytes)); }

void Sha1Init(THashState& state) { new (state.Bytes) TSha1(); }
void Sha1Update(THashState& state, const uint8_t* data, size_t count) { Sha1In(state).Update(data, count); }
void Sha1Finish(THashState& state, uint8_t* digest) { Sha1In(state).Finish(digest); }

constexpr THashDescriptor kHashes[] = {
    {kHashSha1, "SHA1", kSha1BlockLength, kSha1DigestLength, Sha1Init, Sha1Update, Sha1Finish},
};

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded, so "sha1" and "Sha1" both match "SHA1".
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

const THashDescriptor* FindHash(int id) {
  for (const auto& hash : kHashes) {
    if (hash.Id == id) return &hash;
  }
  return nullptr;
}

const THashDescriptor* FindHash(std::string_view name) {
  for (const auto& hash : kHashes) {
    if (SameNameIgnoringCase(hash.Name, name)) return &hash;
  }
  return nullptr;
}

}  // namespace tolmera::engine
