#include "wizard/overwrite_layout.h"

#include <algorithm>

namespace tolmera::wizard {

namespace {

// numerator / 4, rounded to the nearest integer, ties to the even one.
// Exact in integers: the quarter points and half widths of the rule are all
// multiples of 1/4.
int QuarterRoundedHalfEven(long long numerator) {
  long long quotient = numerator / 4;
  long long remainder = numerator % 4;
  if (remainder < 0) {  // make the remainder 0..3, the quotient the floor
    remainder += 4;
    quotient -= 1;
  }
  if (remainder > 2 || (remainder == 2 && quotient % 2 != 0)) quotient += 1;
  return static_cast<int>(quotient);
}

}  // namespace

OverwriteLayout LayOutOverwriteForm(const OverwriteLayoutInput& input) {
  long long width = std::max<long long>(static_cast<long long>(input.label2Width) + input.margin, input.minimumWidth);
  width = std::min<long long>(width, input.maximumWidth);
  OverwriteLayout layout{};
  layout.formWidth = static_cast<int>(width);
  layout.label2Width = static_cast<int>(std::clamp<long long>(width - input.margin, 0, input.label2Width));
  // W/4 - b/2 = (W - 2b) / 4 and 3W/4 - b/2 = (3W - 2b) / 4.
  layout.button1Left = QuarterRoundedHalfEven(width - 2LL * input.button1Width);
  layout.button2Left = QuarterRoundedHalfEven(3 * width - 2LL * input.button2Width);
  return layout;
}

}  // namespace tolmera::wizard
