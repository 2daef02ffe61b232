/*
 * Checks how compressor modes map to the four named levels and the stored method. Mode 0 is stored
 * (method 0); modes 1 to 3, 4 to 6 and 7 to 9 fall into fastest, normal and max, all method 8.
 * Modes above 9 have no level yet still report method 8. The mode each level picks (0, 1, 6 and 9)
 * maps back to that same level.
 */
#include "engine/codec/compression_level.h"

#include <gtest/gtest.h>

namespace tolmera::engine {
namespace {

TEST(CompressionLevel, ModesMapBackToLevels) {
  struct Case {
    unsigned mode;
    std::optional<TZFCompressionLevel> level;
    uint16_t method;
  };
  const Case cases[] = {{0, clNone, 0},     {1, clFastest, 8}, {3, clFastest, 8}, {4, clNormal, 8},
                        {5, clNormal, 8},   {6, clNormal, 8},  {7, clMax, 8},     {9, clMax, 8},
                        {10, std::nullopt, 8}, {255, std::nullopt, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(CompressionLevelForMode(c.mode), c.level) << "mode " << c.mode;
    EXPECT_EQ(CompressionMethodForMode(c.mode), c.method) << "mode " << c.mode;
  }
}

TEST(CompressionLevel, LevelsSetModesThatMapBack) {
  const std::pair<TZFCompressionLevel, uint8_t> cases[] = {{clNone, 0}, {clFastest, 1}, {clNormal, 6}, {clMax, 9}};
  for (const auto& [level, mode] : cases) {
    EXPECT_EQ(CompressionModeForLevel(level), mode);
    EXPECT_EQ(CompressionLevelForMode(mode), level);
  }
}

}  // namespace
}  // namespace tolmera::engine
