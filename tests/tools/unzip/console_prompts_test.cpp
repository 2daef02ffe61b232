// The engine's questions on the console: what is asked, how answers are
// read, and the safe answers without a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/unzip/unzip_test_support.h"
#include "tools/unzip/console_prompts.h"

namespace tolmera::unzip {
namespace {

using tool_test::ScriptedConsole;

// Every case puts the same four disk questions, each on a fresh console and prompts object, so
// each question reads the case's answers from the first one on. "o" or "O" gives ok and "c" or "C"
// cancels. An unknown answer such as "maybe" is asked again. The end of input cancels after one
// read. Without a terminal the answer is cancel and nothing is read.
TEST(ConsolePromptsTest, DiskRequestsAndDiskFullTakeOkOrCancel) {
  const struct {
    bool terminal;
    std::vector<std::string> answers;
    bool ok;
    // How many answers the console read, counted by the entries in its echo record.
    size_t asked;
  } cases[] = {
      {true, {"o"}, true, 1},
      {true, {"C"}, false, 1},
      {true, {"maybe", "O"}, true, 2},
      {true, {}, false, 1},
      {false, {"o"}, false, 0},
  };
  for (const auto& c : cases) {
    // Builds a new console for each question so that answers used by one question never reach the
    // next; the text is the expected start of standard error.
    const auto ask = [&](const std::function<bool(ConsolePrompts&)>& question, const char* text) {
      ScriptedConsole console(c.terminal, c.answers);
      ConsolePrompts prompts(console, OverwritePolicy::Ask);
      EXPECT_EQ(question(prompts), c.ok) << text;
      // Each read adds one echo entry: in the {"maybe", "O"} case the re-asked question makes two.
      EXPECT_EQ(console.echoes.size(), c.asked) << text;
      if (c.asked > 0) {
        // The message comes first and the choices follow it on the same line after one space.
        EXPECT_TRUE(console.err.starts_with(std::string(text) + " [o]k, [c]ancel: ")) << console.err;
      }
    };
    ask([](ConsolePrompts& p) { return p.ConfirmFirstVolume(u"Please insert the first disk"); },
        "Please insert the first disk");
    ask([](ConsolePrompts& p) { return p.ConfirmLastVolume(u"Please insert the last disk", u""); },
        "Please insert the last disk");
    ask([](ConsolePrompts& p) { return p.ConfirmMiddleVolume(u"Please insert disk #3", 3); }, "Please insert disk #3");
    ask([](ConsolePrompts& p) { return p.ConfirmDiskFull(u"Disk is full", 10, 5); }, "Disk is full");
  }
}

// Retry is offered only when the caller says it may help. An "r" that was not offered counts as
// unknown and is asked again, so "i" then ignores. The end of input ignores rather than aborts.
// Without a terminal the answer is ignore and standard error stays empty.
TEST(ConsolePromptsTest, FailureQuestionOffersRetryOnlyWhenItMayHelp) {
  const struct {
    bool terminal;
    bool offerRetry;
    std::vector<std::string> answers;
    engine::TZFAction action;
    const char* question;
  } cases[] = {
      {true, true, {"r"}, engine::fxaRetry, "[r]etry, [i]gnore, [a]bort: "},
      {true, true, {"A"}, engine::fxaAbort, "[r]etry, [i]gnore, [a]bort: "},
      {true, false, {"r", "i"}, engine::fxaIgnore, "[i]gnore, [a]bort: "},
      {true, true, {}, engine::fxaIgnore, "[r]etry, [i]gnore, [a]bort: "},
      {false, true, {"a"}, engine::fxaIgnore, nullptr},
  };
  for (const auto& c : cases) {
    ScriptedConsole console(c.terminal, c.answers);
    ConsolePrompts prompts(console, OverwritePolicy::Ask);
    EXPECT_EQ(prompts.AskFailureAction(u"bad.txt: broken", c.offerRetry), c.action);
    if (c.question == nullptr) {
      EXPECT_EQ(console.err, "");
    } else {
      // The message stands on its own line and the choices open the next.
      EXPECT_TRUE(console.err.starts_with(std::string("bad.txt: broken\n") + c.question)) << console.err;
    }
  }
}

// Prompts that give scripted answers and record what they were asked.
class ScriptedAsker : public engine::TZFPrompts {
 public:
  // Scripted answers, set by each test before it asks; every question also records itself in
  // `asked`.
  engine::TZFOverwriteAnswer overwrite = engine::oaNo;
  bool passwordGiven = false;
  bool ok = false;
  engine::TZFAction action = engine::fxaIgnore;
  std::vector<std::u16string> asked;  // "<question>:<what it was given>"

  engine::TZFOverwriteAnswer ConfirmOverwrite(const std::u16string& message, const std::u16string& source,
                                              const std::u16string& dest) override {
    asked.push_back(u"overwrite:" + message + u"|" + source + u"|" + dest);
    return overwrite;
  }
  bool AskPassword(const std::u16string& caption, const std::u16string& fileName, std::string& password) override {
    asked.push_back(u"password:" + caption + u"|" + fileName);
    if (passwordGiven) password = "typed";
    return passwordGiven;
  }
  bool ConfirmDiskFull(const std::u16string& message, int64_t, int64_t) override { return Disk(u"full:" + message); }
  engine::TZFAction AskFailureAction(const std::u16string& message, bool offerRetry) override {
    asked.push_back(u"failure:" + message + (offerRetry ? u"|retry" : u""));
    return action;
  }
  bool ConfirmFirstVolume(const std::u16string& message) override { return Disk(u"first:" + message); }
  bool ConfirmLastVolume(const std::u16string& message, const std::u16string& missing) override {
    return Disk(u"last:" + message + u"|" + missing);
  }
  bool ConfirmMiddleVolume(const std::u16string& message, int32_t disk) override {
    // Turns the disk number into one digit character, so disk 3 is recorded as u'3' and matches
    // the expected "|3".
    return Disk(u"middle:" + message + u"|" + std::u16string(1, static_cast<char16_t>(u'0' + disk)));
  }

 private:
  // The four disk questions share this helper: each records its question and returns the same
  // `ok`.
  bool Disk(const std::u16string& question) {
    asked.push_back(question);
    return ok;
  }
};

// The answers of an asker keep their meaning here, except that oaClosed counts as a plain no.
// After YesToAll or NoToAll the later question is not handed on to the asker and gets yes or no. A
// kept file makes TakeSkip report KeptByChoice.
TEST(ConsolePromptsTest, OverwriteAnswersOfAnotherAskerKeepTheirMeaningAndTheRunsReport) {
  const struct {
    engine::TZFOverwriteAnswer given;
    engine::TZFOverwriteAnswer first, second;  // the answers to two questions in a row
    size_t asked;
    SkipReason skip;  // after the second
  } cases[] = {
      {engine::oaYes, engine::oaYes, engine::oaYes, 2, SkipReason::None},
      {engine::oaNo, engine::oaNo, engine::oaNo, 2, SkipReason::KeptByChoice},
      {engine::oaClosed, engine::oaNo, engine::oaNo, 2, SkipReason::KeptByChoice},
      {engine::oaYesToAll, engine::oaYesToAll, engine::oaYes, 1, SkipReason::None},
      {engine::oaNoToAll, engine::oaNo, engine::oaNo, 1, SkipReason::KeptByChoice},
  };
  for (const auto& c : cases) {
    // No terminal and no answers: everything the tests see must come through the asker.
    ScriptedConsole console(false);
    ConsolePrompts prompts(console, OverwritePolicy::Ask);
    int steppedAside = 0;
    // BeforeSpeaking runs once for each question handed to the asker; the count is compared with
    // the asker's records below.
    prompts.BeforeSpeaking = [&] { ++steppedAside; };
    ScriptedAsker asker;
    asker.overwrite = c.given;
    prompts.AskThrough(&asker);
    EXPECT_EQ(prompts.ConfirmOverwrite(u"Overwrite file \"C:\\a\" with \"a\"", u"a", u"C:\\a"), c.first);
    EXPECT_EQ(prompts.ConfirmOverwrite(u"second", u"b", u"C:\\b"), c.second);
    EXPECT_EQ(asker.asked.size(), c.asked) << "a \"to All\" answer asks no more";
    EXPECT_EQ(asker.asked[0], u"overwrite:Overwrite file \"C:\\a\" with \"a\"|a|C:\\a");
    EXPECT_EQ(prompts.TakeSkip(), c.skip);
    EXPECT_EQ(steppedAside, static_cast<int>(c.asked));
    EXPECT_EQ(console.err, "") << "nothing is asked on the console, terminal or not";
  }

  // -n and -o answer before any asker.
  for (const OverwritePolicy policy : {OverwritePolicy::Never, OverwritePolicy::Always}) {
    // A terminal that is ready to answer "y" is still not read, because -n and -o decide before
    // any question.
    ScriptedConsole console(true, {"y"});
    ConsolePrompts prompts(console, policy);
    ScriptedAsker asker;
    prompts.AskThrough(&asker);
    prompts.ConfirmOverwrite(u"q", u"a", u"C:\\a");
    EXPECT_TRUE(asker.asked.empty());
  }
}

TEST(ConsolePromptsTest, PasswordFailureAndDiskQuestionsGoToAnotherAskerWithWhatTheyWereGiven) {
  // Six answers wait on the terminal. With an asker set, none of them is read, as the echo check
  // at the end shows.
  ScriptedConsole console(true, {"o", "o", "o", "o", "r", "secret"});
  ConsolePrompts prompts(console, OverwritePolicy::Ask);
  ScriptedAsker asker;
  prompts.AskThrough(&asker);

  // Starts from "old" so the check below can show that a refused password leaves the caller's
  // string as it was.
  std::string password = "old";
  EXPECT_FALSE(prompts.AskPassword(u"Password for \"a.txt\"", u"a.txt", password));
  EXPECT_EQ(password, "old");
  // A refused password is reported as NoPassword. After the next, accepted password the report is
  // None.
  EXPECT_EQ(prompts.TakeSkip(), SkipReason::NoPassword);
  asker.passwordGiven = true;
  EXPECT_TRUE(prompts.AskPassword(u"Password for \"a.txt\"", u"a.txt", password));
  EXPECT_EQ(password, "typed");
  EXPECT_EQ(prompts.TakeSkip(), SkipReason::None);

  // The asker's action comes back unchanged, including abort.
  asker.action = engine::fxaAbort;
  EXPECT_EQ(prompts.AskFailureAction(u"broken", true), engine::fxaAbort);
  asker.ok = true;
  EXPECT_TRUE(prompts.ConfirmDiskFull(u"Disk is full", 10, 5));
  EXPECT_TRUE(prompts.ConfirmFirstVolume(u"Please insert the first disk"));
  asker.ok = false;
  EXPECT_FALSE(prompts.ConfirmLastVolume(u"File 'x' not found", u"x"));
  EXPECT_FALSE(prompts.ConfirmMiddleVolume(u"Please insert disk #3", 3));

  // Every question reaches the asker in order, with its message and extra arguments: the missing
  // name after the last-volume message and disk 3 as "3". The disk-full sizes are not recorded.
  EXPECT_EQ(asker.asked, (std::vector<std::u16string>{
                             u"password:Password for \"a.txt\"|a.txt",
                             u"password:Password for \"a.txt\"|a.txt",
                             u"failure:broken|retry",
                             u"full:Disk is full",
                             u"first:Please insert the first disk",
                             u"last:File 'x' not found|x",
                             u"middle:Please insert disk #3|3",
                         }));
  EXPECT_EQ(console.err, "");
  EXPECT_TRUE(console.echoes.empty()) << "the terminal is not read";
}

}  // namespace
}  // namespace tolmera::unzip
