#include "engine/catalogue/name_case.h"

#include <algorithm>

#include "engine/catalogue/case_tables.h"

namespace tolmera::engine {

namespace {

char16_t MapByRuns(char16_t unit, const TZFCaseRun* runs, size_t count) {
  // The last run starting at or before the unit is the only one that can hold it.
  const TZFCaseRun* end = runs + count;
  const TZFCaseRun* after =
      std::upper_bound(runs, end, unit, [](char16_t u, const TZFCaseRun& run) { return u < run.First; });
  if (after == runs) return unit;
  const TZFCaseRun& run = *(after - 1);
  if (unit > run.Last || (unit - run.First) % run.Stride != 0) return unit;
  return static_cast<char16_t>(unit + run.Delta);
}

}  // namespace

char16_t LowerChar(char16_t unit) {
  if (unit < 0x80) return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
  return MapByRuns(unit, kLowerCaseRuns, kLowerCaseRunsCount);
}

char16_t UpperChar(char16_t unit) {
  if (unit < 0x80) return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
  return MapByRuns(unit, kUpperCaseRuns, kUpperCaseRunsCount);
}

bool IsLowerName(std::u16string_view name) {
  for (const char16_t unit : name) {
    // ASCII, the common case, without the table search.
    if (unit < 0x80 ? static_cast<unsigned>(unit - u'A') < 26u : LowerChar(unit) != unit) return false;
  }
  return true;
}

std::u16string LowerName(std::u16string_view name) {
  std::u16string lower(name);
  for (char16_t& unit : lower) unit = LowerChar(unit);
  return lower;
}

}  // namespace tolmera::engine
