/*
 * Converts between the coarse compression levels, zlib modes 0 to 9 and the stored or deflated
 * method.
 */
#include "engine/codec/compression_level.h"

namespace tolmera::engine {

uint8_t CompressionModeForLevel(TZFCompressionLevel level) {
  switch (level) {
    case clNone: return 0;
    case clFastest: return 1;
    case clNormal: return 6;
    case clMax: return 9;
  }
  // Reached only by a level value outside the four enumerators.
  return 1;
}

std::optional<TZFCompressionLevel> CompressionLevelForMode(unsigned mode) {
  if (mode > kMaxCompressionMode) return std::nullopt;
  if (mode == 0) return clNone;
  if (mode <= 3) return clFastest;
  if (mode <= 6) return clNormal;
  return clMax;
}

uint16_t CompressionMethodForMode(unsigned mode) { return mode != 0 ? 8 : 0; }

}  // namespace tolmera::engine
