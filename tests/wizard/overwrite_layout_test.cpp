// The overwrite dialog's activation layout.
#include <gtest/gtest.h>

#include "wizard/overwrite_layout.h"

namespace tolmera::wizard {
namespace {

TEST(OverwriteLayout, ButtonsSitUnderTheQuarterPointsRoundedHalfToEven) {
  struct Case {
    int label2Width;
    OverwriteLayout expected;
  };
  const Case cases[] = {
      {100, {255, 100, 26, 154}},  // the minimum width; 26.25 and 153.75
      {205, {255, 205, 26, 154}},  // one short of widening
      {206, {256, 206, 26, 154}},  // 26.5 and 154.5 go down to the even neighbour
      {210, {260, 210, 28, 158}},  // 27.5 and 157.5 go up to it
      {214, {264, 214, 28, 160}},  // 28.5 goes down to 28, 160.5 to 160
      {400, {450, 400, 75, 300}},
      {0, {255, 0, 26, 154}},
  };
  for (const Case& c : cases) {
    const OverwriteLayout layout = LayOutOverwriteForm({.label2Width = c.label2Width, .button1Width = 75, .button2Width = 75});
    EXPECT_EQ(layout.formWidth, c.expected.formWidth) << c.label2Width;
    EXPECT_EQ(layout.label2Width, c.expected.label2Width) << c.label2Width;
    EXPECT_EQ(layout.button1Left, c.expected.button1Left) << c.label2Width;
    EXPECT_EQ(layout.button2Left, c.expected.button2Left) << c.label2Width;
  }
}

TEST(OverwriteLayout, ALabelWiderThanTheScreenIsCutAndTheButtonsFollowTheCappedWidth) {
  const OverwriteLayout layout =
      LayOutOverwriteForm({.label2Width = 5000, .button1Width = 75, .button2Width = 75, .maximumWidth = 300});
  EXPECT_EQ(layout.formWidth, 300);
  EXPECT_EQ(layout.label2Width, 250);
  EXPECT_EQ(layout.button1Left, 38);   // 37.5
  EXPECT_EQ(layout.button2Left, 188);  // 187.5
}

}  // namespace
}  // namespace tolmera::wizard
