// The engine's default questions as dialogs: each question shows the engine's
// text and its buttons, and each button, the close box and Escape give the
// answer the engine expects. A watcher thread finds each dialog, looks at it,
// saves a screenshot and answers it, while the test thread runs its loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/component/prompts.h"
#include "platform/text.h"
#include "tests/e2e/wizard_driver.h"
#include "ui/win32/engine_dialog_metrics.h"
#include "ui/win32/engine_prompt_ids.h"
#include "ui/win32/engine_prompts.h"
#include "ui/win32/engine_question_form.h"
#include "tests/support/window_watch.h"

namespace tolmera::ui::win32 {
namespace {

using namespace tolmera::testing;  // the window finders and the driver

using testing::ClickControl;
using testing::WindowText;

// Widens each UTF-16 unit into one wchar_t; on Windows both are 16 bits, so the text is unchanged.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// Button control ids follow EngineButtonBase in enum order, so each id is the base plus the enum
// value.
int ButtonId(EngineButton button) { return ids::EngineButtonBase + static_cast<int>(button); }

// How the watcher answers a dialog.
struct Answer {
  // Shown in failure messages to tell which way of answering failed.
  const char* name;
  // Called on the watcher thread with the dialog found.
  std::function<void(HWND)> give;
};

Answer Click(EngineButton button, const char* name) {
  // The button is captured by value because the Answer outlives this call.
  return {name, [button](HWND dialog) { ClickControl(dialog, ButtonId(button)); }};
}
// Posted rather than sent, so the watcher thread does not wait for the dialog's thread to handle
// it.
const Answer kCloseBox = {"the close box", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }};
// Escape is simulated as the IDCANCEL command that a dialog receives for that key.
const Answer kEscape = {"Escape", [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }};
const Answer kEnter = {"Enter", [](HWND dialog) {
                         // The first tab stop is the first button; Enter is sent there, or to the
                         // dialog itself when there is none.
                         const HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
                         PostMessageW(focus ? focus : dialog, WM_KEYDOWN, VK_RETURN, 0);
                       }};

// One question: how it is asked (its answer as a number), its text, its
// buttons in order, and each way of answering with the answer it must give.
struct Question {
  const char* name;
  std::u16string text;
  // Runs the prompt and turns its bool or enum result into an int, so every question's expected
  // answers share one type.
  std::function<int(TZFWindowsPrompts&, const std::u16string&)> ask;
  // The button captions in tab order, joined by '|' as ChildTexts joins them after the question
  // text.
  std::wstring buttons;
  // Each way of answering paired with the int result it must produce.
  std::vector<std::pair<Answer, int>> answers;
  // Saved only for the first answer of the question.
  const wchar_t* screenshot;
};

// Maps a yes/no answer to 1 or 0, the values the answer lists below expect.
int AsInt(bool answer) { return answer ? 1 : 0; }

// Each ask passes the same names and numbers that built the question text, so the dialog and the
// call agree.
std::vector<Question> Questions() {
  using enum EngineButton;
  return {
      {"overwrite", engine::OverwriteQuestionText(u"C:\\Игры\\readme.txt", u"docs\\readme.txt"),
       [](TZFWindowsPrompts& p, const std::u16string& text) {
         // The two names go to ConfirmOverwrite in the reverse order of OverwriteQuestionText's
         // arguments.
         return static_cast<int>(p.ConfirmOverwrite(text, u"docs\\readme.txt", u"C:\\Игры\\readme.txt"));
       },
       L"Yes|No|No to All|Yes to All",
       {{Click(Yes, "Yes"), engine::oaYes},
        {Click(No, "No"), engine::oaNo},
        {Click(NoToAll, "No to All"), engine::oaNoToAll},
        {Click(YesToAll, "Yes to All"), engine::oaYesToAll},
        {kEnter, engine::oaYes},
        {kCloseBox, engine::oaClosed},
        {kEscape, engine::oaClosed}},
       L"engine_overwrite_question.png"},
      {"disk full", engine::DiskFullQuestionText(1457664, 20480),
       [](TZFWindowsPrompts& p, const std::u16string& text) { return AsInt(p.ConfirmDiskFull(text, 1457664, 20480)); },
       L"OK|Cancel",
       {{Click(Ok, "OK"), 1}, {Click(Cancel, "Cancel"), 0}, {kCloseBox, 0}, {kEscape, 0}},
       L"engine_disk_full_question.png"},
      {"failure with retry", engine::FailureQuestionText(8, u"CRC error in file \"docs\\readme.txt\""),
       [](TZFWindowsPrompts& p, const std::u16string& text) { return static_cast<int>(p.AskFailureAction(text, true)); },
       L"Abort|Retry|Ignore",
       {{Click(Abort, "Abort"), engine::fxaAbort},
        {Click(Retry, "Retry"), engine::fxaRetry},
        {Click(Ignore, "Ignore"), engine::fxaIgnore},
        {kCloseBox, engine::fxaAbort},
        {kEscape, engine::fxaAbort}},
       L"engine_failure_question.png"},
      {"failure without retry", engine::FailureQuestionText(61, u"Cannot write file \"a.txt\""),
       [](TZFWindowsPrompts& p, const std::u16string& text) { return static_cast<int>(p.AskFailureAction(text, false)); },
       L"Abort|Ignore",
       {{Click(Abort, "Abort"), engine::fxaAbort}, {Click(Ignore, "Ignore"), engine::fxaIgnore},
        {kCloseBox, engine::fxaAbort}},
       L"engine_failure_question_no_retry.png"},
      {"first volume", engine::FirstVolumeQuestionText(),
       [](TZFWindowsPrompts& p, const std::u16string& text) { return AsInt(p.ConfirmFirstVolume(text)); },
       L"OK|Cancel", {{Click(Ok, "OK"), 1}, {Click(Cancel, "Cancel"), 0}, {kCloseBox, 0}},
       L"engine_first_volume_question.png"},
      {"last volume, file missing", engine::LastVolumeMissingText(u"A:\\archive.zip"),
       [](TZFWindowsPrompts& p, const std::u16string& text) {
         return AsInt(p.ConfirmLastVolume(text, u"A:\\archive.zip"));
       },
       L"OK|Cancel", {{Click(Ok, "OK"), 1}, {Click(Cancel, "Cancel"), 0}, {kCloseBox, 0}},
       L"engine_last_volume_question.png"},
      {"middle volume", engine::MiddleVolumeQuestionText(3),
       [](TZFWindowsPrompts& p, const std::u16string& text) { return AsInt(p.ConfirmMiddleVolume(text, 3)); },
       L"OK|Cancel", {{Click(Ok, "OK"), 1}, {Click(Cancel, "Cancel"), 0}, {kCloseBox, 0}},
       L"engine_middle_volume_question.png"},
  };
}

// Filled on the watcher thread while the dialog is up; read on the test thread only after Join.
struct Look {
  std::wstring caption, texts;
  HWND owner = nullptr;
  // False both when the owner is disabled and when there is no owner, so tests read it together
  // with owner.
  bool ownerEnabled = true;
  // frame is in screen coordinates; text and client are in the dialog's client coordinates, so
  // text compares directly with client.
  RECT frame{}, text{}, client{};
  // True when the first tab stop has the BS_DEFPUSHBUTTON style, so Enter picks the first listed
  // button.
  bool firstIsDefault = false;
};

Look LookAt(HWND dialog) {
  Look look;
  look.caption = WindowText(dialog);
  look.texts = ChildTexts(dialog);
  look.owner = GetWindow(dialog, GW_OWNER);
  look.ownerEnabled = look.owner && IsWindowEnabled(look.owner);
  GetWindowRect(dialog, &look.frame);
  GetClientRect(dialog, &look.client);
  // ClientBounds puts the text control's bounds in client coordinates, the same space as
  // look.client.
  look.text = ClientBounds(GetDlgItem(dialog, ids::EngineQuestionText));
  const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  look.firstIsDefault = (GetWindowLongPtrW(first, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  return look;
}

TEST(EnginePromptsTest, EachQuestionShowsItsTextAndButtonsAndGivesTheAnswerOfEachButton) {
  TZFWindowsPrompts prompts(nullptr, u"tolmera-unzip");
  for (const Question& question : Questions()) {
    // Reset per question, so the screenshot and the look checks run once per question while every
    // answer's result is still checked.
    bool first = true;
    for (const auto& [answer, expected] : question.answers) {
      Look look;
      // A new watcher for each answer, because every ask shows a fresh dialog. The lambda holds
      // look, first and answer by reference, which stay alive until Join.
      WindowWatcher watcher(ids::kEngineQuestionClass, L"", [&](HWND dialog) {
        look = LookAt(dialog);
        if (first) SaveArtifactScreenshot(dialog, question.screenshot);
        answer.give(dialog);
      });
      // Blocks in the dialog's modal loop on this thread until the watcher's answer closes it.
      const int result = question.ask(prompts, question.text);
      // Join comes before any use of look, so the watcher thread's writes are complete.
      watcher.Join();
      ASSERT_TRUE(watcher.Found()) << question.name;
      EXPECT_EQ(result, expected) << question.name << ", " << answer.name;
      if (!first) continue;
      first = false;
      EXPECT_EQ(look.caption, L"tolmera-unzip") << question.name;
      // The question text comes first among the child texts, then the button captions.
      EXPECT_EQ(look.texts, Wide(question.text) + L"|" + question.buttons) << question.name;
      EXPECT_TRUE(look.firstIsDefault) << question.name;
      // Without an owner the box stands in the middle of the screen.
      RECT work;
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      // Compares sums of edges to avoid halving: a box from 660 to 1260 in a 0..1920 work area
      // sums to 1920 on both sides, and 2 pixels allow for rounding.
      EXPECT_LE(std::abs((look.frame.left + look.frame.right) - (work.left + work.right)), 2) << question.name;
      EXPECT_LE(std::abs((look.frame.top + look.frame.bottom) - (work.top + work.bottom)), 2) << question.name;
      // The text control's right edge must lie inside the client area.
      EXPECT_LE(look.text.right, look.client.right) << question.name << ": the text fits in the box";
    }
  }
}

TEST(EnginePromptsTest, ALongTextWrapsAndTheBoxGrowsToHoldIt) {
  std::u16string message = u"Disk is full.";
  // Twelve repeats of a 43-character sentence after the 13-character opening give 529 characters.
  for (int i = 0; i < 12; ++i) message += u" Clean the disk or find another blank disk.";
  // Default-constructed prompts, whose caption is expected to be "Confirm".
  TZFWindowsPrompts prompts;
  Look look;
  WindowWatcher watcher(ids::kEngineQuestionClass, L"", [&](HWND dialog) {
    look = LookAt(dialog);
    SaveArtifactScreenshot(dialog, L"engine_long_question.png");
    ClickControl(dialog, ButtonId(EngineButton::Cancel));
  });
  EXPECT_FALSE(prompts.ConfirmDiskFull(message, 0, 0));
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  EXPECT_EQ(look.caption, L"Confirm");
  // Measured 1000 pixels wide so the short text stays on one line; the wrapped text must be taller
  // than four such lines.
  const SIZE oneLine = WrappedTextSize(L"Disk is full.", 1000);
  EXPECT_GT(look.text.bottom - look.text.top, 4 * oneLine.cy) << "the text takes several lines";
  EXPECT_LE(look.client.right, 700) << "and the box does not run off across the screen";
}

TEST(EnginePromptsTest, AQuestionOverAnOwnerKeepsItFromInputWhileItShows) {
  // The owner spans 100..500 across and 100..400 down, so a box centred on it has edge sums of 600
  // and 500, as checked below.
  const HWND owner = CreateWindowExW(0, L"STATIC", L"Setup", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 400, 300,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  // A Cyrillic caption checks that non-ASCII text reaches the title bar.
  TZFWindowsPrompts prompts(owner, u"Установка - Setup");
  Look look;
  WindowWatcher watcher(ids::kEngineQuestionClass, L"", [&](HWND dialog) {
    look = LookAt(dialog);
    ClickControl(dialog, ButtonId(EngineButton::Ok));
  });
  EXPECT_TRUE(prompts.ConfirmMiddleVolume(engine::MiddleVolumeQuestionText(2), 2));
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  EXPECT_EQ(look.owner, owner);
  EXPECT_FALSE(look.ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled again once answered";
  EXPECT_EQ(look.caption, L"Установка - Setup");
  // Centred over the owner.
  EXPECT_LE(std::abs((look.frame.left + look.frame.right) - 600), 2);
  EXPECT_LE(std::abs((look.frame.top + look.frame.bottom) - 500), 2);
  DestroyWindow(owner);
}

TEST(EnginePromptsTest, AQuestionLaysItselfOutAgainAtANewDpi) {
  TZFWindowsPrompts prompts;
  RECT before{}, after{}, buttonAfter{};
  WindowWatcher watcher(ids::kEngineQuestionClass, L"", [&](HWND dialog) {
    GetClientRect(dialog, &before);
    RECT suggested;
    GetWindowRect(dialog, &suggested);
    // The suggested rectangle doubles width and height, matching a move from 96 to the 192 DPI
    // passed below.
    suggested.right = suggested.left + 2 * (suggested.right - suggested.left);
    suggested.bottom = suggested.top + 2 * (suggested.bottom - suggested.top);
    // SendMessage across threads waits until the dialog's thread has handled the message, so the
    // sizes read next are the new layout.
    SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    GetClientRect(dialog, &after);
    buttonAfter = ClientBounds(GetDlgItem(dialog, ButtonId(EngineButton::Cancel)));
    SaveArtifactScreenshot(dialog, L"engine_question_192dpi.png");
    ClickControl(dialog, ButtonId(EngineButton::Cancel));
  });
  EXPECT_FALSE(prompts.ConfirmFirstVolume(engine::FirstVolumeQuestionText()));
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  // The Cancel button must have exactly this size in pixels at 192 DPI.
  EXPECT_EQ(buttonAfter.right - buttonAfter.left, 150);
  EXPECT_EQ(buttonAfter.bottom - buttonAfter.top, 50);
  EXPECT_LE(buttonAfter.right, after.right);
  EXPECT_LE(buttonAfter.bottom, after.bottom);
  // The client area must have grown with the new DPI.
  EXPECT_GT(after.right, before.right);
}

// --- The password question ---

struct PasswordLook {
  std::wstring caption, texts;
  LONG_PTR editStyle = 0;
  // The character the edit shows in place of each typed one.
  wchar_t passwordChar = 0;
  LRESULT limit = 0;
  // The edit's text length after 300 characters are inserted as if typed.
  int lengthAfterTypingTooMuch = 0;
  bool okIsDefault = false;
  RECT client{}, edit{}, ok{}, cancel{};
};

PasswordLook LookAtPassword(HWND dialog) {
  PasswordLook look;
  look.caption = WindowText(dialog);
  look.texts = ChildTexts(dialog);
  const HWND edit = GetDlgItem(dialog, ids::EnginePasswordEdit);
  look.editStyle = GetWindowLongPtrW(edit, GWL_STYLE);
  // EM_GETPASSWORDCHAR returns the masking character as an LRESULT, narrowed here to wchar_t.
  look.passwordChar = static_cast<wchar_t>(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0));
  look.limit = SendMessageW(edit, EM_GETLIMITTEXT, 0, 0);
  // Typing (unlike WM_SETTEXT) keeps to the limit.
  const std::wstring tooMuch(300, L'x');
  // EM_REPLACESEL inserts the way typing does, so 300 characters must be cut to the limit.
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(tooMuch.c_str()));
  look.lengthAfterTypingTooMuch = GetWindowTextLengthW(edit);
  // The field is emptied again so that only the text typed later becomes the password; the texts
  // were read before, while still empty.
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  look.okIsDefault =
      (GetWindowLongPtrW(GetDlgItem(dialog, ids::EnginePasswordOk), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  GetClientRect(dialog, &look.client);
  look.edit = ClientBounds(edit);
  look.ok = ClientBounds(GetDlgItem(dialog, ids::EnginePasswordOk));
  look.cancel = ClientBounds(GetDlgItem(dialog, ids::EnginePasswordCancel));
  return look;
}

// WM_SETTEXT replaces the whole field in one step.
void Type(HWND dialog, const wchar_t* text) {
  SendMessageW(GetDlgItem(dialog, ids::EnginePasswordEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

TEST(EnginePromptsTest, PasswordDialogIsMaskedLimitedAndGivesTheTypedTextInTheAnsiCodePage) {
  TZFWindowsPrompts prompts;
  const std::u16string caption = engine::PasswordCaptionText(u"docs/тайное.txt");
  PasswordLook look;
  WindowWatcher watcher(ids::kEnginePasswordClass, L"", [&](HWND dialog) {
    look = LookAtPassword(dialog);
    Type(dialog, L"тайна 42");
    SaveArtifactScreenshot(dialog, L"engine_password_question.png");
    ClickControl(dialog, ids::EnginePasswordOk);
  });
  // Starts as "old", so the check below proves the dialog overwrote it.
  std::string password = "old";
  EXPECT_TRUE(prompts.AskPassword(caption, u"docs/тайное.txt", password));
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  // Compared against the same conversion of the typed text, so the check holds whatever the ANSI
  // code page is.
  EXPECT_EQ(password, platform::Utf16ToCodePage(u"тайна 42", platform::AnsiCodePage()));
  EXPECT_EQ(look.caption, Wide(caption));
  // The prompt, then the empty edit field, then OK and Cancel.
  EXPECT_EQ(look.texts, L"Enter password: ||OK|Cancel") << "the field starts empty";
  EXPECT_NE(look.editStyle & ES_PASSWORD, 0);
  EXPECT_EQ(look.passwordChar, L'*');
  EXPECT_EQ(look.limit, 255);
  EXPECT_EQ(look.lengthAfterTypingTooMuch, 255);
  EXPECT_TRUE(look.okIsDefault);

  // The layout in dialog units of the dialog's font.
  const SIZE units = DialogBaseUnits();
  const auto x = [&](int dlu) { return MulDiv(dlu, units.cx, 4); };
  const auto y = [&](int dlu) { return MulDiv(dlu, units.cy, 8); };
  EXPECT_EQ(look.client.right, x(180));
  EXPECT_EQ(look.client.bottom, y(63));
  EXPECT_EQ(look.edit.left, x(8));
  EXPECT_EQ(look.edit.top, y(19));
  EXPECT_EQ(look.edit.right - look.edit.left, x(164));
  EXPECT_EQ(look.ok.left, x(38));
  EXPECT_EQ(look.cancel.left, x(92));
  EXPECT_EQ(look.ok.top, y(41));
  EXPECT_EQ(look.ok.right - look.ok.left, x(50));
}

TEST(EnginePromptsTest, PasswordDialogAnswersOkOnEnterAndNothingOnCancelCloseBoxOrEscape) {
  const struct {
    Answer answer;
    bool given;
  } cases[] = {
      {{"Enter", [](HWND dialog) {
          // Fills the field first, so OK must return this text.
          Type(dialog, L"secret");
          // Enter is posted to the edit field and must reach the default OK button.
          PostMessageW(GetDlgItem(dialog, ids::EnginePasswordEdit), WM_KEYDOWN, VK_RETURN, 0);
        }},
       true},
      {{"Cancel", [](HWND dialog) {
          Type(dialog, L"typed");
          ClickControl(dialog, ids::EnginePasswordCancel);
        }},
       false},
      {kCloseBox, false},
      {kEscape, false},
  };
  TZFWindowsPrompts prompts;
  for (const auto& c : cases) {
    // A new watcher for each case, because each AskPassword shows a fresh dialog.
    WindowWatcher watcher(ids::kEnginePasswordClass, L"", c.answer.give);
    // Reset each case, so a refused dialog must leave "old" in place.
    std::string password = "old";
    EXPECT_EQ(prompts.AskPassword(u"Password for \"a.txt\"", u"a.txt", password), c.given) << c.answer.name;
    watcher.Join();
    EXPECT_TRUE(watcher.Found()) << c.answer.name;
    EXPECT_EQ(password, c.given ? "secret" : "old") << c.answer.name << ": a refused dialog leaves the password alone";
  }
}

}  // namespace
}  // namespace tolmera::ui::win32
