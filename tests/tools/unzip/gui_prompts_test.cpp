// --gui-prompts on Windows: the extractor's questions come as dialogs, also
// without a terminal, and their answers act as the console's do. A thread
// answers each dialog as it appears, while the run's thread shows it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/wizard_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/unzip/unzip_test_support.h"
#include "tools/unzip/exit_status.h"
#include "ui/win32/engine_prompt_ids.h"
#include "ui/win32/engine_question_form.h"
#include "tests/support/window_watch.h"

namespace tolmera::unzip {
namespace {

namespace fs = std::filesystem;
using ::tolmera::testing::TempDir;
using tool_test::Arg;
using tool_test::RunTool;
using tool_test::ScriptedConsole;
using tool_test::ZipOf;
using ui::win32::EngineButton;

std::string Text(const fs::path& file) { return ::tolmera::testing::ReadFileText(file); }

// Clicks `buttons` in the question dialogs as they come, one each; stops at
// the first dialog that does not come. `shown` gets each dialog's text.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(std::vector<EngineButton> buttons)
      : thread_([this, buttons = std::move(buttons)] {
          for (const EngineButton button : buttons) {
            const HWND dialog = testing::WaitForOwnWindow(ui::ids::kEngineQuestionClass, L"", 5000);
            if (!dialog) return;
            shown.push_back(::tolmera::testing::WindowText(GetDlgItem(dialog, ui::ids::EngineQuestionText)));
            ::tolmera::testing::ClickControl(dialog, ui::ids::EngineButtonBase + static_cast<int>(button));
            while (IsWindow(dialog)) Sleep(20);
          }
        }) {}
  ~DialogAnswerer() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  std::vector<std::wstring> shown;

 private:
  std::thread thread_;
};

TEST(GuiPrompts, ExistingFilesAreAskedAboutInDialogsWithoutATerminal) {
  using enum EngineButton;
  const struct {
    const char* name;
    std::vector<EngineButton> answers;
    const char* one;
    const char* two;
    size_t asked;
  } cases[] = {
      {"No, then Yes", {No, Yes}, "old", "new", 2},
      {"Yes to All", {YesToAll}, "new", "new", 1},
      {"No to All", {NoToAll}, "old", "old", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("new.zip", ZipOf({{.name = "one.txt", .data = test::Bytes("new")},
                                {.name = "two.txt", .data = test::Bytes("new")}}));
    fs::create_directory(dir.native() / "out");
    dir.Write("out/one.txt", test::Bytes("old"));
    dir.Write("out/two.txt", test::Bytes("old"));
    ScriptedConsole console(false);
    DialogAnswerer answerer(c.answers);
    const auto result =
        RunTool({"--gui-prompts", "-d", Arg(dir.native() / "out"), Arg(dir.native() / "new.zip")}, &console);
    answerer.Join();
    EXPECT_EQ(result.status, kExitOk) << "an answer keeps a file by choice, which is no skip: " << result.err;
    EXPECT_EQ(Text(dir.native() / "out" / "one.txt"), c.one);
    EXPECT_EQ(Text(dir.native() / "out" / "two.txt"), c.two);
    ASSERT_EQ(answerer.shown.size(), c.asked);
    EXPECT_NE(answerer.shown[0].find(L"Overwrite file \""), std::wstring::npos);
    EXPECT_NE(answerer.shown[0].find(L"one.txt"), std::wstring::npos);
    EXPECT_EQ(result.err.find("[y]es"), std::string::npos) << "nothing is asked on the console";
  }
}

}  // namespace
}  // namespace tolmera::unzip
