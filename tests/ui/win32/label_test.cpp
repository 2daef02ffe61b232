// How labels draw the line breaks of their texts.
#include <gtest/gtest.h>

#include "ui/win32/label.h"

namespace tolmera::ui::win32 {
namespace {

TEST(LabelLineBreaks, EachBreakIsDrawnOnce) {
  struct Case {
    const wchar_t* text;
    const wchar_t* drawn;
  };
  const Case cases[] = {
      {L"a\n\rb", L"a\nb"},          // the start-up texts' break
      {L"a\r\nb", L"a\nb"},          // the design-time texts' break
      {L"a\nb", L"a\nb"},
      {L"a\rb", L"a\nb"},
      {L"a\n\nb", L"a\n\nb"},        // two breaks stay two
      {L"a\r\rb", L"a\n\nb"},
      {L"a\n\r\n\rb", L"a\n\nb"},
      {L"a\r\n\rb", L"a\n\nb"},      // a pair, then a lone carriage return
      {L"\n\rend\r\n", L"\nend\n"},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeLineBreaks(c.text), c.drawn) << "text #" << (&c - cases);
}

}  // namespace
}  // namespace tolmera::ui::win32
