#include "engine/catalogue/name_case.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
  // Most names are ASCII without capitals: eight units at a time, any unit
  // from 0x80 up or from "A" to "Z" sends the name to the table-driven check.
  size_t at = 0;
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i beforeA = _mm_set1_epi16(u'A' - 1);
  const __m128i afterZ = _mm_set1_epi16(u'Z' + 1);
  bool suspect = false;
  for (; at + 8 <= name.size() && !suspect; at += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name.data() + at));
    const __m128i outside = _mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128());  // all set: ASCII
    const __m128i capital = _mm_and_si128(_mm_cmpgt_epi16(units, beforeA), _mm_cmplt_epi16(units, afterZ));
    suspect = _mm_movemask_epi8(_mm_andnot_si128(capital, outside)) != 0xFFFF;
  }
  if (!suspect) {
    for (; at < name.size(); ++at) {
      const char16_t unit = name[at];
      if (unit >= 0x80 || (unit >= u'A' && unit <= u'Z')) break;
    }
    if (at == name.size()) return true;
  }
#endif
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
