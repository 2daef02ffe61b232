// The tables behind name_case.h: runs of UTF-16 units that map to another
// unit by a fixed delta. A run covers first, first + stride, ... last.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolmera::engine {

struct TZFCaseRun {
  char16_t First;
  char16_t Last;
  uint8_t Stride;  // 1: every unit of the run; 2: every other unit
  int32_t Delta;   // added to a unit of the run
};

// Sorted by First; runs do not overlap.
extern const TZFCaseRun kLowerCaseRuns[];
extern const size_t kLowerCaseRunsCount;
extern const TZFCaseRun kUpperCaseRuns[];
extern const size_t kUpperCaseRunsCount;

}  // namespace tolmera::engine
