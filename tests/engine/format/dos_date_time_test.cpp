// MS-DOS date and time fields: splitting, validity and packing at the edges
// of the range the fields can hold.
#include "engine/format/dos_date_time.h"

#include <gtest/gtest.h>

namespace tolmera::engine {
namespace {

TEST(DosDateTimeTest, DecodesFieldsAsStored) {
  struct Case {
    uint16_t date, time;
    TZFDateTime moment;
    bool valid;
  };
  const Case cases[] = {
      {0x5A21, 0x6000, {2025, 1, 1, 12, 0, 0}, true},
      {0x0021, 0x0000, {1980, 1, 1, 0, 0, 0}, true},
      {0xFF9F, 0xBF7D, {2107, 12, 31, 23, 59, 58}, true},
      {0x2C5D, 0x0000, {2002, 2, 29, 0, 0, 0}, false},   // not a leap year
      {0x285D, 0x0000, {2000, 2, 29, 0, 0, 0}, true},    // a leap year
      {0x0000, 0x0000, {1980, 0, 0, 0, 0, 0}, false},    // zero fields
      {0xFFFF, 0xFFFF, {2107, 15, 31, 31, 63, 62}, false},
      {0x0021, 0x001E, {1980, 1, 1, 0, 0, 60}, false},   // seconds/2 = 30
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.date << " " << c.time);
    const TZFDateTime moment = DecodeDosDateTime(c.date, c.time);
    EXPECT_EQ(moment, c.moment);
    EXPECT_EQ(IsValidDateTime(moment), c.valid);
    if (c.valid) {
      EXPECT_EQ(EncodeDosDateTime(moment), (TZFDosDateTime{c.date, c.time}));
    }
  }
}

TEST(DosDateTimeTest, EncodingClampsToTheFieldRange) {
  struct Case {
    TZFDateTime moment;
    TZFDosDateTime fields;
  };
  const Case cases[] = {
      {{2025, 1, 1, 12, 0, 1}, {0x5A21, 0x6000}},     // odd second rounds down
      {{1979, 12, 31, 23, 59, 59}, {0x0021, 0x0000}},  // before the range
      {{1601, 1, 1, 0, 0, 0}, {0x0021, 0x0000}},
      {{2107, 12, 31, 23, 59, 59}, {0xFF9F, 0xBF7D}},  // last moment, odd second
      {{2108, 1, 1, 0, 0, 0}, {0xFF9F, 0xBF7D}},       // after the range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDosDateTime(c.moment), c.fields) << c.moment.Year;
  }
}

}  // namespace
}  // namespace tolmera::engine
