/*
 * Splits, checks and builds the two MS-DOS fields. Encoding first clamps the moment into the range
 * the fields can hold; bounds are compared field by field through a tuple.
 */
#include "engine/format/dos_date_time.h"

#include <tuple>

namespace tolmera::engine {

namespace {

constexpr TZFDateTime kFirst{1980, 1, 1, 0, 0, 0};
constexpr TZFDateTime kLast{2107, 12, 31, 23, 59, 58};

// std::tie compares in order year, month, day, hour, minute, second, so an earlier field decides
// the result before a later one is looked at.
auto Key(const TZFDateTime& m) {
  return std::tie(m.Year, m.Month, m.Day, m.Hour, m.Minute, m.Second);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Month must be between 1 and 12 because it indexes the table; IsValidDateTime checks the month
// before it calls this.
int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

// Time (13<<11)|(45<<5)|10 = 28074 decodes to 13:45:20, the stored 10 being doubled.
TZFDateTime DecodeDosDateTime(uint16_t dosDate, uint16_t dosTime) {
  return {
      .Year = 1980 + (dosDate >> 9),
      .Month = (dosDate >> 5) & 0x0F,
      .Day = dosDate & 0x1F,
      .Hour = dosTime >> 11,
      .Minute = (dosTime >> 5) & 0x3F,
      .Second = (dosTime & 0x1F) * 2,
  };
}

bool IsValidDateTime(const TZFDateTime& m) {
  return m.Month >= 1 && m.Month <= 12 && m.Day >= 1 && m.Day <= DaysInMonth(m.Year, m.Month) &&
         m.Hour >= 0 && m.Hour <= 23 && m.Minute >= 0 && m.Minute <= 59 && m.Second >= 0 &&
         m.Second <= 59;
}

TZFDosDateTime EncodeDosDateTime(const TZFDateTime& moment) {
  TZFDateTime m = moment;
  if (Key(m) < Key(kFirst)) m = kFirst;
  if (Key(m) > Key(kLast)) m = kLast;
  // Second/2 drops the odd second, so 13:45:21 packs the same as 13:45:20.
  return {
      .Date = static_cast<uint16_t>(((m.Year - 1980) << 9) | (m.Month << 5) | m.Day),
      .Time = static_cast<uint16_t>((m.Hour << 11) | (m.Minute << 5) | (m.Second / 2)),
  };
}

}  // namespace tolmera::engine
