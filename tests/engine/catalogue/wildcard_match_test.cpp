// The mask matcher: "*" and "?" (no character sets), case ignored, the
// "*.*" and final "." rules, and star runs.
#include "engine/catalogue/wildcard_match.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/catalogue/name_case.h"

namespace tolmera::engine {
namespace {

struct MaskCase {
  std::u16string name;
  std::u16string mask;
  bool matches;
};

TEST(WildcardMatchTest, MaskTable) {
  const MaskCase cases[] = {
      // "*.*" and "*" take everything, names without a dot too.
      {u"a.txt", u"*.*", true},
      {u"README", u"*.*", true},
      {u"dir/sub/b.txt", u"*.*", true},
      {u"", u"*.*", true},
      {u"README", u"*", true},
      {u"", u"*", true},
      // An empty mask matches nothing, not even an empty name.
      {u"", u"", false},
      {u"a", u"", false},
      // The star takes "dir/a", and case is ignored.
      {u"dir/a.TXT", u"*.txt", true},
      {u"dir/a.txt", u"*.TXT", true},
      {u"a.txt.bak", u"*.txt", false},
      // "?" is exactly one character.
      {u"abc", u"a?c", true},
      {u"ac", u"a?c", false},
      {u"abcd", u"a?c", false},
      {u"a", u"?", true},
      {u"", u"?", false},
      // A final "." asks for a name without an extension.
      {u"README", u"*.", true},
      {u"README.", u"*.", true},
      {u"a.txt", u"*.", false},
      {u"dir.d\\README", u"*.", true},
      {u"README", u"READ*.", true},
      // Only the first "*.*" becomes "*".
      {u"a.b.c", u"*.*.c", true},
      {u"abc", u"*.*.c", false},
      // Star runs: a final run of two or more needs a character left.
      {u"ab", u"a**", true},
      {u"a", u"a**", false},
      {u"a", u"a*", true},
      {u"xyz", u"**", true},
      {u"", u"**", false},
      {u"ab", u"a**b", true},
      {u"aXbYb", u"a*b", true},
      {u"aXbYc", u"a*b", false},
      // Backtracking over several stars.
      {u"mississippi", u"m*iss*ppi", true},
      {u"mississippi", u"m*iss*x", false},
      {u"abcabcabd", u"*abd", true},
      // Letters beyond ASCII compare without case; the sharp s has no single upper case.
      {u"\u0414\u043E\u043A.TXT", u"\u0434\u041E\u041A.txt", true},
      {u"\u03A3\u039F\u03A6\u0399\u0391", u"\u03C3\u03BF\u03C6\u03B9\u03B1", true},
      {u"stra\u00DFe", u"STRASSE", false},
      {u"\u00C4rger", u"\u00E4RGER", true},
      // Separators are plain characters.
      {u"dir/a.txt", u"dir/*.txt", true},
      {u"dir/sub/b.txt", u"dir/*", true},
      {u"dir\\a.txt", u"dir/*", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()) + " ~ " + std::string(c.mask.begin(), c.mask.end()));
    EXPECT_EQ(MaskMatches(c.name, c.mask), c.matches);
  }
}

// A hostile mask against a long name ends at once: no recursion per star.
TEST(WildcardMatchTest, ManyStarsStayFast) {
  const std::u16string name(60000, u'a');
  std::u16string mask;
  for (int i = 0; i < 120; ++i) mask += u"*a";
  mask += u"b";
  EXPECT_FALSE(MaskMatches(name, mask));
}

TEST(WildcardMatchTest, CaseMappingCoversTheWholePlane) {
  EXPECT_EQ(LowerName(u"ABC\u00C0\u0100\u0410\u0391\u1E00\uFF21"), u"abc\u00E0\u0101\u0430\u03B1\u1E01\uFF41");
  EXPECT_EQ(UpperChar(u'\u0451'), u'\u0401');
  EXPECT_EQ(UpperChar(u'\u00FF'), u'\u0178');
  EXPECT_EQ(LowerChar(u'\u0130'), u'\u0130') << "no single-unit lower case";
  EXPECT_EQ(LowerChar(u'\xD800'), u'\xD800');
  EXPECT_EQ(LowerChar(u'1'), u'1');
}

}  // namespace
}  // namespace tolmera::engine
