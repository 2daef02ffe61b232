// UTF-16 to UTF-8: ASCII runs are copied eight units at a time, so the cases
// put wider characters and surrogates on both sides of an eight-unit block.
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace tolmera::platform {
namespace {

TEST(Utf16ToUtf8, EveryWidthAtEveryPlaceOfAnEightUnitBlock) {
  struct Piece {
    std::u16string text;
    std::string utf8;
  };
  const Piece pieces[] = {
      {u"\u00e9", "\xc3\xa9"},                       // two bytes
      {u"\u0416", "\xd0\x96"},                       // two bytes
      {u"\u65e5", "\xe6\x97\xa5"},                   // three bytes
      {u"\U0001F600", "\xf0\x9f\x98\x80"},           // a surrogate pair
      {std::u16string(1, char16_t{0xD800}), "\xef\xbf\xbd"},  // a lone high surrogate
      {std::u16string(1, char16_t{0xDC00}), "\xef\xbf\xbd"},  // a lone low surrogate
  };
  for (const Piece& piece : pieces) {
    for (size_t before = 0; before <= 17; ++before) {
      const std::u16string text = std::u16string(before, u'a') + piece.text + u"0123456789";
      const std::string expected = std::string(before, 'a') + piece.utf8 + "0123456789";
      EXPECT_EQ(Utf16ToUtf8(text), expected) << "after " << before << " ASCII units";
    }
  }
  EXPECT_EQ(Utf16ToUtf8(u""), "");
  // A high surrogate as the last unit has no partner.
  EXPECT_EQ(Utf16ToUtf8(u"abcdefgh" + std::u16string(1, char16_t{0xD83D})), "abcdefgh\xef\xbf\xbd");
}

}  // namespace
}  // namespace tolmera::platform
