// TZFTextArena: UTF-16 text stored in large blocks that never move, so a view
// of stored text stays valid until Clear or the arena's end. Many short
// strings cost a few allocations this way instead of one each, and nothing is
// copied again as the arena grows.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace tolmera::engine {

class TZFTextArena {
 public:
  static constexpr size_t kBlockUnits = size_t{32} << 10;  // 64 KiB blocks; longer text gets a block of its own

  // A copy of `text` inside the arena.
  std::u16string_view Store(std::u16string_view text);
  // Frees every block; earlier views dangle from here on.
  void Clear();

 private:
  std::vector<std::unique_ptr<char16_t[]>> blocks_;
  char16_t* free_ = nullptr;  // the unused rest of the last block
  size_t freeUnits_ = 0;
};

}  // namespace tolmera::engine
