// The installer's switches, read from whole Windows command lines.
#include <gtest/gtest.h>

#include "wizard/setup_switches.h"

namespace tolmera::wizard {
namespace {

// The program name is dropped; a quoted name may be followed directly by an argument, as in the
// third case. Backslashes keep their count unless a quote follows them. Before a quote, 2n
// backslashes give n and the quote opens or closes quoting; 2n+1 give n and a literal quote. So
// three backslashes before a quote give one backslash and a quote.
TEST(SetupSwitches, ArgumentsSplitAsTheSystemSplitsThem) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> arguments;
  };
  const Case cases[] = {
      {u"Setup.exe", {}},
      {u"\"C:\\My Apps\\Setup.exe\" a  b\t c", {u"a", u"b", u"c"}},
      {u"\"C:\\My Apps\\Setup.exe\"a", {u"a"}},
      {u"x \"a b\" c\"d e\"f", {u"a b", u"cd ef"}},
      {u"x a\\\\b c\\d\\", {u"a\\\\b", u"c\\d\\"}},          // backslashes alone stay
      {u"x a\\\\\"b c\" d", {u"a\\b c", u"d"}},              // 2n + quote: n, quoting
      {u"x a\\\"b \\\\\\\"c", {u"a\"b", u"\\\"c"}},          // 2n+1 + quote: n, a quote
      {u"x \"say \"\"hi\"\"\"", {u"say \"hi\""}},            // doubled quote inside quotes
      {u"x \"\"", {u""}},
  };
  // Each case is checked on its own; the empty line after the name yields no arguments, while ""
  // yields one empty argument.
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
}

// Switches may start with - or /, and their names are read in any case. /VERYSILENT also sets
// Silent, and both /? and -help set Help.
TEST(SetupSwitches, ReadsEachSwitchInAnyCaseWithEitherLead) {
  const auto s = ParseSetupSwitches(u"Setup.exe -s /Password=\"my secret\" /overwrite=newer /LOG=C:\\l.txt /d=C:\\A B");
  EXPECT_TRUE(s.Silent);
  EXPECT_FALSE(s.Help);
  EXPECT_EQ(s.Password, u"my secret");
  EXPECT_EQ(s.Overwrite, TOverwriteSwitch::osNewer);
  EXPECT_EQ(s.LogFile, u"C:\\l.txt");
  EXPECT_EQ(s.Destination, u"C:\\A B");
  EXPECT_TRUE(s.BadSwitch.empty());

  // With no switches, Destination is nullopt and Overwrite defaults to osAll.
  const auto none = ParseSetupSwitches(u"\"C:\\Down loads\\Setup.exe\"");
  EXPECT_FALSE(none.Silent);
  EXPECT_EQ(none.Destination, std::nullopt);
  EXPECT_EQ(none.Overwrite, TOverwriteSwitch::osAll);
  EXPECT_TRUE(none.BadSwitch.empty());

  EXPECT_TRUE(ParseSetupSwitches(u"Setup.exe /VERYSILENT").Silent);
  EXPECT_TRUE(ParseSetupSwitches(u"Setup.exe /?").Help);
  EXPECT_TRUE(ParseSetupSwitches(u"Setup.exe -help").Help);
}

// /D= takes everything after it on the line: spaces and any later switches are kept, trailing
// spaces and CR/LF are trimmed, and surrounding quotes are removed without treating backslashes as
// escapes. /DIR= takes only its own argument. Both set Destination, and the last one given wins.
TEST(SetupSwitches, DestinationTakesTheRestOfTheLineAsTyped) {
  struct Case {
    std::u16string line;
    std::u16string destination;
  };
  const Case cases[] = {
      {u"Setup.exe /S /D=C:\\Program Files\\My  App", u"C:\\Program Files\\My  App"},
      {u"Setup.exe /D=C:\\Программы\\Моё приложение  \r\n", u"C:\\Программы\\Моё приложение"},
      {u"Setup.exe /D=C:\\x /S", u"C:\\x /S"},                 // the last switch: nothing after it is read
      {u"Setup.exe /D=\"C:\\Program Files\\A\"", u"C:\\Program Files\\A"},
      {u"Setup.exe /D=a\\\"b", u"a\\\"b"},                     // no escapes in the raw rest
      {u"Setup.exe \"/D=C:\\Q R\" /S", u"C:\\Q R"},            // a quoted switch is one argument
      {u"Setup.exe /DIR=\"C:\\Program Files\\App\" /S", u"C:\\Program Files\\App"},
      {u"Setup.exe /DIR=C:\\One /DIR=C:\\Two", u"C:\\Two"},    // repeated: the last wins
      {u"Setup.exe /DIR=C:\\One /D=..\\rel", u"..\\rel"},
  };
  for (const auto& c : cases) {
    const auto s = ParseSetupSwitches(c.line);
    EXPECT_EQ(s.Destination, c.destination);
    EXPECT_TRUE(s.BadSwitch.empty());
  }
  // The quoted "/D=..." is a single argument, so the /S after it is still read as a switch.
  EXPECT_TRUE(ParseSetupSwitches(u"Setup.exe \"/D=C:\\Q R\" /S").Silent);
}

// An empty /PASSWORD= is accepted and replaces the earlier value, whereas an empty /LOG= or /DIR=
// counts as a bad switch.
TEST(SetupSwitches, RepeatedSwitchesTakeTheLastValue) {
  const auto s = ParseSetupSwitches(u"Setup.exe /OVERWRITE=NONE /LOG=a.log /OVERWRITE=all /LOG=b.log /PASSWORD=1 /PASSWORD=");
  EXPECT_EQ(s.Overwrite, TOverwriteSwitch::osAll);
  EXPECT_EQ(s.LogFile, u"b.log");
  EXPECT_EQ(s.Password, u"");
}

// Only the first bad argument is reported (/X, not /Y), in its typed case. Bare words, unknown
// names, a value on /S, an unknown or missing /OVERWRITE value and empty /LOG=, /DIR= or /D=
// values all count. A /D= holding only spaces is reported trimmed, as "/D=". /SILENT is unknown
// even though /VERYSILENT is accepted.
TEST(SetupSwitches, TheFirstBadArgumentIsNamedAsTyped) {
  struct Case {
    std::u16string line;
    std::u16string bad;
  };
  const Case cases[] = {
      {u"Setup.exe /S /X /Y", u"/X"},
      {u"Setup.exe install", u"install"},
      {u"Setup.exe /", u"/"},
      {u"Setup.exe /S=1", u"/S=1"},
      {u"Setup.exe /OVERWRITE=maybe", u"/OVERWRITE=maybe"},
      {u"Setup.exe /OVERWRITE", u"/OVERWRITE"},
      {u"Setup.exe /LOG=", u"/LOG="},
      {u"Setup.exe /DIR=", u"/DIR="},
      {u"Setup.exe /D=   ", u"/D="},
      {u"Setup.exe /SILENT", u"/SILENT"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSetupSwitches(c.line).BadSwitch, c.bad);
}

}  // namespace
}  // namespace tolmera::wizard
