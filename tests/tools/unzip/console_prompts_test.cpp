// The engine's questions on the console: what is asked, how answers are
// read, and the safe answers without a terminal.
#include <gtest/gtest.h>

#include "tests/tools/unzip/unzip_test_support.h"
#include "tools/unzip/console_prompts.h"

namespace tolmera::unzip {
namespace {

using tool_test::ScriptedConsole;

TEST(ConsolePromptsTest, DiskRequestsAndDiskFullTakeOkOrCancel) {
  const struct {
    bool terminal;
    std::vector<std::string> answers;
    bool ok;
    size_t asked;
  } cases[] = {
      {true, {"o"}, true, 1},
      {true, {"C"}, false, 1},
      {true, {"maybe", "O"}, true, 2},
      {true, {}, false, 1},
      {false, {"o"}, false, 0},
  };
  for (const auto& c : cases) {
    const auto ask = [&](const std::function<bool(ConsolePrompts&)>& question, const char* text) {
      ScriptedConsole console(c.terminal, c.answers);
      ConsolePrompts prompts(console, OverwritePolicy::Ask);
      EXPECT_EQ(question(prompts), c.ok) << text;
      EXPECT_EQ(console.echoes.size(), c.asked) << text;
      if (c.asked > 0) {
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
      EXPECT_TRUE(console.err.starts_with(std::string("bad.txt: broken\n") + c.question)) << console.err;
    }
  }
}

}  // namespace
}  // namespace tolmera::unzip
