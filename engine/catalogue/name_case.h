// Case mapping of entry names and masks. Names are compared without regard
// to case by mapping each UTF-16 unit on its own, with the simple mappings of
// the Unicode data (case_tables.cpp): the same on every platform, so an
// archive finds the same entries under Windows and elsewhere. Units outside
// the Basic Multilingual Plane (surrogates) are left as they are.
#pragma once

#include <string>
#include <string_view>

namespace tolmera::engine {

char16_t LowerChar(char16_t unit);
char16_t UpperChar(char16_t unit);

// Every unit lower-cased.
std::u16string LowerName(std::u16string_view name);
// No unit changes when lower-cased.
bool IsLowerName(std::u16string_view name);

// The two units are the same letter regardless of case.
inline bool SameCharIgnoringCase(char16_t a, char16_t b) {
  return a == b || UpperChar(a) == UpperChar(b);
}

}  // namespace tolmera::engine
