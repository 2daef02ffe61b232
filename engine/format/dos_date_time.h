// The two 16-bit MS-DOS fields that hold an entry's modification time:
//   time: hours in bits 15-11, minutes in bits 10-5, seconds/2 in bits 4-0
//   date: years since 1980 in bits 15-9, month in bits 8-5, day in bits 4-0
// Headers keep the fields as stored; these helpers split and build them.
#pragma once

#include <cstdint>

namespace tolmera::engine {

struct TZFDateTime {
  int Year = 1980;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  bool operator==(const TZFDateTime&) const = default;
};

struct TZFDosDateTime {
  uint16_t Date = 0;
  uint16_t Time = 0;
  bool operator==(const TZFDosDateTime&) const = default;
};

// The fields' parts as stored, unchecked: month 0, hour 31 or second 62 come
// out as they are (see IsValidDateTime).
TZFDateTime DecodeDosDateTime(uint16_t dosDate, uint16_t dosTime);

// True when the parts name a real moment: month 1-12, a day that exists in
// that month (leap years included), hour 0-23, minute 0-59, second 0-59.
bool IsValidDateTime(const TZFDateTime& moment);

// Packs a moment. Odd seconds round down; a moment before 1980-01-01 00:00:00
// becomes that moment and one after 2107-12-31 23:59:58 becomes that one,
// the range the fields can hold. The other parts must be valid.
TZFDosDateTime EncodeDosDateTime(const TZFDateTime& moment);

}  // namespace tolmera::engine
