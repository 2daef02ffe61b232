// The component's two views of how hard new entries are compressed: the
// coarse CompressionLevel and the zlib level CompressionMode (0 to 9).
// Setting either property sets the other through these mappings, then the
// compression method for new entries.
#pragma once

#include <cstdint>
#include <optional>

namespace tolmera::engine {

enum TZFCompressionLevel : uint8_t { clNone = 0, clFastest = 1, clNormal = 2, clMax = 3 };

inline constexpr unsigned kMaxCompressionMode = 9;

// The mode a level sets: clNone 0, clFastest 1, clNormal 6, clMax 9.
uint8_t CompressionModeForLevel(TZFCompressionLevel level);

// The level a mode maps back to: 0 clNone, 1-3 clFastest, 4-6 clNormal,
// 7-9 clMax. Empty above 9, which the component refuses.
std::optional<TZFCompressionLevel> CompressionLevelForMode(unsigned mode);

// The ZIP compression method for new entries: 8 (deflated) unless the mode
// is 0, then 0 (stored).
uint16_t CompressionMethodForMode(unsigned mode);

}  // namespace tolmera::engine
