/*
 * Copies text into the current block, starting a new block when the text does not fit.
 */
#include "engine/catalogue/text_arena.h"

#include <algorithm>

namespace tolmera::engine {

std::u16string_view TZFTextArena::Store(std::u16string_view text) {
  if (text.empty()) return {};
  // The unused rest of the old block is abandoned; a text longer than kBlockUnits gets a block of
  // exactly its size.
  if (text.size() > freeUnits_) {
    const size_t units = std::max(text.size(), kBlockUnits);
    blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(units));
    free_ = blocks_.back().get();
    freeUnits_ = units;
  }
  char16_t* const stored = std::copy(text.begin(), text.end(), free_) - text.size();
  free_ += text.size();
  freeUnits_ -= text.size();
  return {stored, text.size()};
}

void TZFTextArena::Clear() {
  blocks_.clear();
  free_ = nullptr;
  freeUnits_ = 0;
}

}  // namespace tolmera::engine
