// The wizard's modal dialogs over a shown wizard window: the overwrite
// question, the password question, the file-failure box and the shell's
// folder browser. A watcher thread finds each dialog, looks at it (and saves
// a screenshot of it) and answers it, while the test thread runs its loop.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/wizard_driver.h"
#include "wizard/win32/control_ids.h"
#include "wizard/win32/dlg_main.h"
#include "tests/support/window_watch.h"

namespace tolmera::wizard::win32 {
namespace {

using namespace tolmera::testing;  // the window finders and the driver
using namespace tolmera::ui::win32;

using testing::ClickControl;
using testing::WindowText;

// Each test gets a fresh wizard window, captioned, shown and with its pending messages handled, so
// every dialog has a real, visible owner to be checked against.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Created in SetUp rather than in a constructor, because the ASSERT_NE below needs a void
    // function.
    window_ = std::make_unique<TDlgMain>(GetModuleHandleW(nullptr), u"Setup");
    ASSERT_NE(window_->Handle(), nullptr);
    window_->SetText(Control::Caption, u"Установка - Setup");
    window_->Show();
    Pump();
  }
  void TearDown() override {
    // The window is destroyed before the queue is emptied, so the drain below also removes what
    // the destruction posted.
    window_.reset();
    // The destroyed window posted WM_QUIT.
    MSG message;
    // Messages are removed without being dispatched, WM_QUIT included, so none reaches the next
    // test's window or modal loop.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // Dispatches without TranslateMessage and returns as soon as the queue is empty; it never waits.
  static void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  HWND Main() const { return window_->Handle(); }

  std::unique_ptr<TDlgMain> window_;
};

// --- The overwrite question ---

struct OverwriteLook {
  // Everything the watcher thread reads while the dialog shows, kept so the test thread can check
  // it after the dialog has closed; frame and buttonsOnScreen are screen coordinates.
  RECT frame{};
  RECT label2{};
  RECT button1{};
  RECT button2{};
  // Screen rectangles of both buttons, compared with the frame to see that they stay inside the
  // dialog when it is squeezed to the work area.
  RECT buttonsOnScreen[2]{};
  std::wstring caption, texts, label2Text;
  // Starts true, so a check that the owner was disabled fails if the watcher never ran.
  bool ownerEnabled = true;
  HWND owner = nullptr;
};

// Runs on the watcher thread, so each call here reaches across threads to windows owned by the
// test thread, while the dialog still exists.
OverwriteLook LookAtOverwrite(HWND dialog) {
  OverwriteLook look;
  GetWindowRect(dialog, &look.frame);
  look.label2 = ClientBounds(GetDlgItem(dialog, ids::OverwriteLabel2));
  look.button1 = ClientBounds(GetDlgItem(dialog, ids::OverwriteButton1));
  look.button2 = ClientBounds(GetDlgItem(dialog, ids::OverwriteButton2));
  GetWindowRect(GetDlgItem(dialog, ids::OverwriteButton1), &look.buttonsOnScreen[0]);
  GetWindowRect(GetDlgItem(dialog, ids::OverwriteButton2), &look.buttonsOnScreen[1]);
  look.caption = WindowText(dialog);
  look.texts = ChildTexts(dialog);
  look.label2Text = WindowText(GetDlgItem(dialog, ids::OverwriteLabel2));
  // The owner's enabled state is read before the answer is given, which shows whether the open
  // question disabled the wizard window.
  look.owner = GetWindow(dialog, GW_OWNER);
  look.ownerEnabled = IsWindowEnabled(look.owner) != 0;
  return look;
}

// Work area (the screen less the taskbar) of the monitor holding the point, or of the primary
// monitor when none holds it.
RECT WorkAreaAt(POINT point) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

// Edges may touch: a rectangle equal to the outer one counts as contained.
bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Centre of a button, doubled (so that halves stay integers).
int DoubledCentre(const RECT& button) { return button.left + button.right; }

TEST_F(DialogsTest, OverwriteDialogAsksWithBothNamesAtItsDesignPlace) {
  OverwriteLook look;
  // The watcher starts before AskOverwrite, because that call runs the dialog's modal loop and
  // returns only once the dialog is answered.
  WindowWatcher watcher(ids::kOverwriteFormClass, L"", [&](HWND dialog) {
    look = LookAtOverwrite(dialog);
    SaveArtifactScreenshot(dialog, L"overwrite_dialog.png");
    ClickControl(dialog, ids::OverwriteButton1);
  });
  const int result = window_->AskOverwrite(u"C:\\Игры\\readme.txt", u"docs\\readme.txt");
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  // Button1 ends the question with 6, Button2 with 7 and every kind of cancel with 2, as the table
  // test below checks.
  EXPECT_EQ(result, 6);
  EXPECT_EQ(look.caption, L"Tolmera");
  EXPECT_EQ(look.texts, L"Заменить файл|C:\\Игры\\readme.txt|на|docs\\readme.txt|Заменить|Отмена");
  EXPECT_EQ(look.owner, Main());
  EXPECT_FALSE(look.ownerEnabled) << "the wizard window takes no input while the question shows";
  EXPECT_TRUE(IsWindowEnabled(Main()));

  // A short path: the design width and the design place.
  EXPECT_EQ(look.frame.right - look.frame.left, 255);
  // The design place is (633, 358) on screen; it is only checked when a 255-wide frame fits there,
  // since a smaller work area may move the dialog.
  const RECT work = WorkAreaAt({633, 358});
  if (work.right >= 633 + 255 && work.bottom >= 358 + (look.frame.bottom - look.frame.top)) {
    EXPECT_EQ(look.frame.left, 633);
    EXPECT_EQ(look.frame.top, 358);
  }
  EXPECT_EQ(look.button1.left, 26);  // 255 / 4 - 75 / 2 = 26.25
  EXPECT_EQ(look.button2.left, 154);  // 153.75
  EXPECT_EQ(look.button1.top, 80);
  EXPECT_EQ(look.button1.right - look.button1.left, 75);
  EXPECT_EQ(look.label2.left, 25);
  // 205 is the design width 255 less the 50 pixels that the next test shows the dialog keeps
  // beside the label.
  EXPECT_LT(look.label2.right - look.label2.left, 205) << "the label takes the width of its text";
}

TEST_F(DialogsTest, OverwriteDialogWidensToALongPathWithItsButtonsUnderTheQuarterPoints) {
  const std::u16string path = u"C:\\Program Files\\Моя программа\\Данные\\Шаблоны\\readme-long.txt";
  OverwriteLook look;
  WindowWatcher watcher(ids::kOverwriteFormClass, L"", [&](HWND dialog) {
    look = LookAtOverwrite(dialog);
    ClickControl(dialog, ids::OverwriteButton2);
  });
  EXPECT_EQ(window_->AskOverwrite(path, u"readme-long.txt"), 7);
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  const int width = look.frame.right - look.frame.left;
  const int label2 = look.label2.right - look.label2.left;
  // Unless label plus margin exceeds 255 the dialog would not widen, and the next check would
  // prove nothing.
  ASSERT_GT(label2 + 50, 255) << "the path must be long enough to widen the dialog";
  EXPECT_EQ(width, label2 + 50);
  // Each button's centre within half a pixel of its quarter point.
  EXPECT_LE(std::abs(2 * DoubledCentre(look.button1) - width), 2);
  EXPECT_LE(std::abs(2 * DoubledCentre(look.button2) - 3 * width), 2);
}

TEST_F(DialogsTest, OverwriteDialogForAPathWiderThanTheScreenStaysInTheWorkArea) {
  std::u16string path = u"C:";
  // Forty segments of 22 characters, their last letter cycling A to Z, make a path of about 890
  // characters.
  for (int i = 0; i < 40; ++i) path += u"\\Очень длинная папка " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
  path += u"\\readme.txt";
  OverwriteLook look;
  WindowWatcher watcher(ids::kOverwriteFormClass, L"", [&](HWND dialog) {
    look = LookAtOverwrite(dialog);
    SaveArtifactScreenshot(dialog, L"overwrite_dialog_long_path.png");
    ClickControl(dialog, ids::OverwriteButton1);
  });
  EXPECT_EQ(window_->AskOverwrite(path, u"readme.txt"), 6) << "its buttons can still be clicked";
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  const RECT work = WorkAreaAt({633, 358});
  EXPECT_TRUE(Contains(work, look.frame));
  // The frame is cut to exactly the work area's width.
  EXPECT_EQ(look.frame.right - look.frame.left, work.right - work.left);
  EXPECT_TRUE(Contains(look.frame, look.buttonsOnScreen[0]));
  EXPECT_TRUE(Contains(look.frame, look.buttonsOnScreen[1]));
  // Widened one code unit at a time; on Windows wchar_t is UTF-16 too, so the text is unchanged.
  EXPECT_EQ(look.label2Text, std::wstring(path.begin(), path.end())) << "the label keeps the whole path";
}

TEST_F(DialogsTest, OverwriteDialogLaysItselfOutAgainAtANewDpi) {
  OverwriteLook look;
  WindowWatcher watcher(ids::kOverwriteFormClass, L"", [&](HWND dialog) {
    RECT suggested;
    GetWindowRect(dialog, &suggested);
    // 192 DPI is twice 96, and the current frame is passed as the suggested rectangle; the dialog
    // must lay itself out again before it is read.
    SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    look = LookAtOverwrite(dialog);
    ClickControl(dialog, ids::OverwriteButton2);
  });
  EXPECT_EQ(window_->AskOverwrite(u"C:\\a.txt", u"a.txt"), 7);
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  // Every design value doubles: width 255 to 510, button 75 to 150, label left 25 to 50.
  EXPECT_EQ(look.frame.right - look.frame.left, 510);
  EXPECT_EQ(look.button1.right - look.button1.left, 150);
  EXPECT_EQ(look.button1.left, 52);   // 510 / 4 - 150 / 2 = 52.5
  EXPECT_EQ(look.button2.left, 308);  // 307.5
  EXPECT_EQ(look.label2.left, 50);
}

TEST_F(DialogsTest, OverwriteDialogEndsWithTheResultOfItsAnswer) {
  struct Case {
    const char* answer;
    std::function<void(HWND)> answerWith;
    int result;
  };
  const Case cases[] = {
      {"Заменить", [](HWND dialog) { ClickControl(dialog, ids::OverwriteButton1); }, 6},
      {"Отмена", [](HWND dialog) { ClickControl(dialog, ids::OverwriteButton2); }, 7},
      {"the close box", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }, 2},
      {"Escape", [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }, 2},
  };
  for (const Case& c : cases) {
    // A new watcher for each case, since each AskOverwrite shows a new dialog.
    WindowWatcher watcher(ids::kOverwriteFormClass, L"", c.answerWith);
    EXPECT_EQ(window_->AskOverwrite(u"C:\\a.txt", u"a.txt"), c.result) << c.answer;
    watcher.Join();
    EXPECT_TRUE(watcher.Found()) << c.answer;
    EXPECT_TRUE(IsWindowEnabled(Main())) << c.answer;
  }
}

TEST_F(DialogsTest, OverwriteDialogClosesAtOnceWhenTheEndWasRequested) {
  // Requested while it shows: the wizard window is closed by its title bar.
  WindowWatcher watcher(ids::kOverwriteFormClass, L"", [&](HWND) { PostMessageW(Main(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(window_->AskOverwrite(u"C:\\a.txt", u"a.txt"), 2);
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  EXPECT_TRUE(window_->TerminateRequested());
  EXPECT_TRUE(IsWindowEnabled(Main()));

  // Requested before: it does not show at all.
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(window_->AskOverwrite(u"C:\\b.txt", u"b.txt"), 2);
  // A dialog that showed would wait for an answer no watcher gives, so returning within 2 seconds
  // shows none was created.
  EXPECT_LT(GetTickCount64() - start, 2000u);
  EXPECT_EQ(WaitForOwnWindow(ids::kOverwriteFormClass, L"", 0), nullptr);
  MSG message;
  // Ending the question must not post WM_QUIT, which would also end the caller's own message loop.
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// --- The password question ---

TEST_F(DialogsTest, PasswordDialogReturnsTheTypedTextOnOk) {
  std::wstring caption, texts;
  LONG_PTR editStyle = 0;
  WindowWatcher watcher(ids::kPasswordFormClass, L"", [&](HWND dialog) {
    caption = WindowText(dialog);
    const HWND edit = GetDlgItem(dialog, ids::PasswordEdit);
    editStyle = GetWindowLongPtrW(edit, GWL_STYLE);
    // The text is set directly, without keystrokes.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"тайна 42"));
    texts = ChildTexts(dialog);
    SaveArtifactScreenshot(dialog, L"password_dialog.png");
    ClickControl(dialog, ids::PasswordOk);
  });
  const std::optional<std::u16string> password = window_->AskPassword();
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  EXPECT_EQ(password, std::optional<std::u16string>(u"тайна 42"));
  // Unlike the overwrite question's fixed caption, this one takes the wizard window's caption set
  // in SetUp.
  EXPECT_EQ(caption, L"Установка - Setup");
  EXPECT_EQ(texts, L"Архив защищён паролем. Введите пароль:|тайна 42|ОК|Отмена");
  EXPECT_NE(editStyle & ES_PASSWORD, 0) << "the field is masked";
}

TEST_F(DialogsTest, PasswordDialogGivesNoPasswordWhenCancelledOrClosed) {
  // Text typed and then cancelled must still give no password.
  const std::function<void(HWND)> answers[] = {
      [](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, ids::PasswordEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
        ClickControl(dialog, ids::PasswordCancel);
      },
      [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); },
  };
  for (const auto& answer : answers) {
    WindowWatcher watcher(ids::kPasswordFormClass, L"", answer);
    EXPECT_EQ(window_->AskPassword(), std::nullopt);
    watcher.Join();
    EXPECT_TRUE(watcher.Found());
  }
}

// --- The file-failure box ---

TEST_F(DialogsTest, FailureBoxIsOwnedByTheWindowCaptionedTolmeraWithoutIcon) {
  const std::u16string text =
      u"Некоторые файлы не были созданы.\n\rЗакройте все программы и повторите установку.";
  std::wstring caption;
  HWND owner = nullptr;
  bool icon = false;
  // #32770 is the window class of standard dialog boxes, message boxes included.
  WindowWatcher watcher(L"#32770", L"Некоторые файлы не были созданы.", [&](HWND box) {
    caption = WindowText(box);
    owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      // SS_TYPEMASK isolates the static control's type; an icon counts only when its control is
      // visible and actually holds one.
      const bool iconControl = (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
      if (iconControl && IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0) icon = true;
    }
    ClickControl(box, IDOK);
  });
  window_->ShowFailureBox(text);
  watcher.Join();
  ASSERT_TRUE(watcher.Found());
  EXPECT_EQ(caption, L"Tolmera");
  EXPECT_EQ(owner, Main());
  EXPECT_FALSE(icon);
}

// --- The folder browser ---

// The text of the item selected in the dialog's folder tree; empty when
// there is none yet.
std::wstring SelectedTreeItemText(HWND dialog) {
  HWND tree = nullptr;  // a child, or deeper with the newer dialog style
  // EnumChildWindows visits all descendants, not only direct children; the callback returns FALSE
  // to stop at the first tree view.
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM found) -> BOOL {
        wchar_t name[64];
        // A failed GetClassNameW returns 0 and the child is skipped.
        if (GetClassNameW(child, name, 64) == 0 || std::wstring(name) != WC_TREEVIEWW) return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&tree));
  if (tree == nullptr) return L"";
  // TVGN_CARET asks for the selected item, which is null while nothing is selected.
  const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (item == nullptr) return L"";
  wchar_t text[MAX_PATH] = L"";
  TVITEMW query{};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = text;
  query.cchTextMax = MAX_PATH;
  // The call comes from the watcher thread to a tree of the test thread; both share one address
  // space, so the buffer in query can be written.
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
  return text;
}

class FolderBrowserTest : public DialogsTest {
 protected:
  // The outer folder is named after the process id, so concurrent test processes use different
  // folders; folder_ ends as the inner folder's full path.
  void SetUp() override {
    DialogsTest::SetUp();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"tolmera-browse-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    folder_ += L"\\Моя папка";
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    // RemoveDirectoryW removes only empty folders, so the inner one goes first, then its parent,
    // cut from folder_ at the last backslash.
    RemoveDirectoryW(folder_.c_str());
    RemoveDirectoryW(folder_.substr(0, folder_.rfind(L'\\')).c_str());
    DialogsTest::TearDown();
  }

  std::wstring folder_;
};

// The paths of the selection requests (BFFM_SETSELECTIONW with a path) sent
// to windows of the thread that installed the hook, in order.
std::vector<std::wstring> selectionRequests;

// A hook procedure gets no context of its own, hence the global vector.
LRESULT CALLBACK RecordSelectionRequests(int code, WPARAM flag, LPARAM data) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(data);
  // wParam TRUE means lParam holds a path rather than an item ID list; a null path is skipped.
  if (code == HC_ACTION && message->message == BFFM_SETSELECTIONW && message->wParam == TRUE && message->lParam) {
    selectionRequests.emplace_back(reinterpret_cast<const wchar_t*>(message->lParam));
  }
  return CallNextHookEx(nullptr, code, flag, data);
}

TEST_F(FolderBrowserTest, OpensOnTheGivenFolderAndReturnsTheChosenOne) {
  selectionRequests.clear();
  // Hooked for the test thread only, which owns the browser; messages sent to it from the watcher
  // thread pass the hook too, so the retries below are also recorded.
  const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordSelectionRequests, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  bool ownerEnabled = true;
  WindowWatcher watcher(L"#32770", L"Выбирете папку", [&](HWND dialog) {
    ownerEnabled = IsWindowEnabled(Main()) != 0;
    // The browser walks its tree to the requested folder after it appears.
    // Under Wine that walk now and then ends on a folder above (one run in
    // ten or so, whatever the folder); the request is then made again, so
    // that what OK returns can still be checked. That the wizard made the
    // request is checked through the hook.
    const std::wstring wanted = folder_.substr(folder_.rfind(L'\\') + 1);
    // At most four rounds of up to 5 s each, polled every 50 ms; only the later rounds repeat the
    // request.
    for (int attempt = 0; attempt < 4 && SelectedTreeItemText(dialog) != wanted; ++attempt) {
      if (attempt > 0) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder_.c_str()));
      for (int waited = 0; waited < 5000 && SelectedTreeItemText(dialog) != wanted; waited += 50) Sleep(50);
    }
    SaveArtifactScreenshot(dialog, L"folder_browser.png");
    ClickControl(dialog, IDOK);
  });
  std::u16string folder(folder_.begin(), folder_.end());
  const bool chosen = window_->BrowseForFolder(u"Выбирете папку", u"rfDesktop", folder, false, false, true);
  watcher.Join();
  // Unhooked before any ASSERT can end the test.
  UnhookWindowsHookEx(hook);
  ASSERT_TRUE(watcher.Found());
  ASSERT_FALSE(selectionRequests.empty()) << "the browser was not asked to open on the given folder";
  // The wizard's own request comes first; the watcher's retries follow it.
  EXPECT_EQ(selectionRequests.front(), folder_);
  EXPECT_TRUE(chosen);
  // folder is both input and output: after OK it holds the chosen folder, here the one given.
  EXPECT_EQ(std::wstring(folder.begin(), folder.end()), folder_);
  EXPECT_FALSE(ownerEnabled) << "the wizard window takes no input while the browser shows";
  EXPECT_TRUE(IsWindowEnabled(Main()));
}

TEST_F(FolderBrowserTest, CancelledBrowserReturnsFalseAndAMissingFolderIsCleared) {
  const struct {
    std::wstring given;
    std::wstring after;
  } cases[] = {
      {folder_, folder_},
      {folder_ + L"\\нет такой", L""},
  };
  // An existing folder survives a cancel unchanged; one that does not exist is cleared to empty.
  for (const auto& c : cases) {
    WindowWatcher watcher(L"#32770", L"Выбирете папку", [&](HWND dialog) { ClickControl(dialog, IDCANCEL); });
    std::u16string folder(c.given.begin(), c.given.end());
    EXPECT_FALSE(window_->BrowseForFolder(u"Выбирете папку", u"", folder, false, false, true));
    watcher.Join();
    EXPECT_TRUE(watcher.Found());
    EXPECT_EQ(std::wstring(folder.begin(), folder.end()), c.after) << c.given;
    EXPECT_TRUE(IsWindowEnabled(Main()));
  }
}

}  // namespace
}  // namespace tolmera::wizard::win32
