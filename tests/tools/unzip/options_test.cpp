// The command line: what each argument list asks for, and what is refused.
#include <gtest/gtest.h>

#include "platform/file_metadata.h"
#include "platform/text.h"
#include "tools/unzip/archive_opening.h"
#include "tools/unzip/unzip_options.h"

namespace tolmera::unzip {
namespace {

// ParseArguments takes UTF-16 arguments, so each UTF-8 literal is converted in order.
std::vector<std::u16string> Args(std::initializer_list<const char*> args) {
  std::vector<std::u16string> wide;
  for (const char* arg : args) wide.push_back(platform::Utf8ToUtf16(arg));
  return wide;
}

// Combined "-qo" sets both quiet and overwrite Always; "-P" takes its attached value, space
// included; "-d" takes the next argument. The first bare argument is the archive and later ones
// are masks, even when options come between them. "-x" turns the following bare arguments into
// exclusions until the next option. The -O and -A cases show that the "cp866" spelling and the
// attached "-A1251" form are accepted.
TEST(ParseArgumentsTest, FlagsValuesMasksAndExclusions) {
  const auto parsed = ParseArguments(
      Args({"-qo", "-Psecret word", "-d", "out dir", "a.zip", "*.txt", "-O", "cp866", "docs/*", "-x", "b*", "c*",
            "-A1251"}));
  ASSERT_TRUE(parsed.options) << platform::Utf16ToUtf8(parsed.error);
  const UnzipOptions& o = *parsed.options;
  EXPECT_EQ(o.command, Command::Extract);
  EXPECT_EQ(o.overwrite, OverwritePolicy::Always);
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ(o.password, u"secret word");
  EXPECT_EQ(o.destination, u"out dir");
  EXPECT_EQ(o.archive, u"a.zip");
  EXPECT_EQ(o.masks, (std::vector<std::u16string>{u"*.txt", u"docs/*"}));
  EXPECT_EQ(o.exclusions, (std::vector<std::u16string>{u"b*", u"c*"}));
  EXPECT_EQ(o.oemCodePage, 866u);
  EXPECT_EQ(o.ansiCodePage, 1251u);
}

// Help is chosen with no arguments or by -h or --help at any position; repeating -l is accepted,
// and "-tq" combines test with quiet. After "--" every argument is a name even if it starts with a
// dash, so "-odd.zip" becomes the archive and "-x" a mask.
TEST(ParseArgumentsTest, CommandsHelpAndTheEndOfOptions) {
  const struct {
    std::initializer_list<const char*> args;
    Command command;
  } cases[] = {
      {{}, Command::Help},
      {{"-h"}, Command::Help},
      {{"a.zip", "--help"}, Command::Help},
      {{"-l", "a.zip"}, Command::List},
      {{"a.zip", "-v"}, Command::ListVerbose},
      {{"-tq", "a.zip"}, Command::Test},
      {{"-l", "-l", "a.zip"}, Command::List},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseArguments(Args(c.args));
    ASSERT_TRUE(parsed.options) << platform::Utf16ToUtf8(parsed.error);
    EXPECT_EQ(parsed.options->command, c.command);
  }
  const auto dashed = ParseArguments(Args({"-l", "--", "-odd.zip", "-x"}));
  ASSERT_TRUE(dashed.options);
  EXPECT_EQ(dashed.options->archive, u"-odd.zip");
  EXPECT_EQ(dashed.options->masks, std::vector<std::u16string>{u"-x"});
}

// Each refusal leaves options empty and puts exactly this message in error.
TEST(ParseArgumentsTest, RefusalsSayWhy) {
  const struct {
    std::initializer_list<const char*> args;
    const char* error;
  } cases[] = {
      {{"-l"}, "no archive named (see --help)"},
      {{"-l", "-t", "a.zip"}, "choose one of -l, -v and -t"},
      {{"-o", "-n", "a.zip"}, "-o and -n exclude each other"},
      {{"-k", "a.zip"}, "unknown option '-k' (see --help)"},
      {{"a.zip", "-d"}, "-d needs a value (see --help)"},
      {{"-O", "12345", "a.zip"}, "code page '12345' is not supported (-O)"},
      {{"-Axyz", "a.zip"}, "code page 'xyz' is not supported (-A)"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseArguments(Args(c.args));
    EXPECT_FALSE(parsed.options) << c.error;
    EXPECT_EQ(platform::Utf16ToUtf8(parsed.error), c.error);
  }
}

// Other builds refuse the flag with their own message, while the usage text names it in every
// build.
TEST(ParseArgumentsTest, GuiPromptsExistOnlyInTheWindowsBuild) {
  const auto parsed = ParseArguments(Args({"--gui-prompts", "a.zip"}));
#ifdef _WIN32
  ASSERT_TRUE(parsed.options) << platform::Utf16ToUtf8(parsed.error);
  EXPECT_TRUE(parsed.options->guiPrompts);
  EXPECT_FALSE(ParseArguments(Args({"a.zip"})).options->guiPrompts) << "dialogs are never the default";
#else
  EXPECT_FALSE(parsed.options);
  EXPECT_EQ(platform::Utf16ToUtf8(parsed.error), "--gui-prompts: this build has no dialogs (Windows builds only)");
#endif
  EXPECT_NE(UsageText().find(u"--gui-prompts"), std::u16string::npos);
}

// -d DIR becomes an absolute folder without ".", ".." and doubled separators:
// the engine's folder creation makes each component it is given.
TEST(AbsoluteFolderTest, RelativeAndUntidyFoldersBecomeClean) {
  // A separator is added only when the current directory lacks one, such as at a drive root, so
  // expected paths always join with exactly one backslash.
  const std::u16string current = platform::CurrentDirectory();
  const std::u16string here = current.ends_with(u'\\') ? current : current + u"\\";
  const struct {
    const char* typed;
    std::u16string expected;
  } cases[] = {
      {"out", here + u"out"},
      {"./a/./b//c/", here + u"a\\b\\c"},
      {"a/../b", here + u"b"},
#ifdef _WIN32
      {"C:\\x\\..\\..\\y\\", u"C:\\y"},
      {"\\\\server\\share\\.\\d", u"\\\\server\\share\\d"},
#else
      {"/x//y/./z/..", u"\\x\\y"},
      {"/..", u"\\"},
#endif
  };
  for (const auto& c : cases) {
    // Results are compared as UTF-8 so that a mismatch prints readably. Expected paths use
    // backslashes on every build, and ".." at the root stays at the root: "/.." gives "\".
    EXPECT_EQ(platform::Utf16ToUtf8(AbsoluteFolder(platform::Utf8ToUtf16(c.typed))), platform::Utf16ToUtf8(c.expected))
        << c.typed;
  }
}

}  // namespace
}  // namespace tolmera::unzip
