// The wizard window as the start-up sequence and the controller use it:
// created for real (hidden), driven through WizardView, checked through the
// window handles and control IDs that the end-to-end driver reads.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/wizard_driver.h"
#include "wizard/win32/control_ids.h"
#include "wizard/win32/dlg_main.h"
#include "ui/win32/dpi.h"

namespace tolmera::wizard::win32 {
namespace {

using namespace tolmera::testing;  // the window finders and the driver
using namespace tolmera::ui::win32;

// Each test gets its own hidden wizard window, built by the fixture and read back control by
// control through IDs.
class DlgMainTest : public ::testing::Test {
 protected:
  // Built in the constructor so the window can be a plain member; SetUp stops the test if creation
  // failed.
  DlgMainTest() : window_(GetModuleHandleW(nullptr), u"Setup") {}

  void SetUp() override {
    ASSERT_NE(window_.Handle(), nullptr) << "the window could not be created";
    // The window of the previous test posted WM_QUIT when it was destroyed.
    MSG message;
    // Only WM_QUIT is removed; other queued messages stay for the test.
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  HWND Item(int id) const { return GetDlgItem(window_.Handle(), id); }
  // The control's own Visible state (the window itself is not shown here).
  bool Shown(int id) const { return (GetWindowLongPtrW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
  // Holds 511 characters plus the terminator; longer text would be cut.
  std::wstring ItemText(int id) const {
    wchar_t text[512] = {};
    SendMessageW(Item(id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
  }
  RECT Bounds(int id) const {
    RECT bounds;
    GetWindowRect(Item(id), &bounds);
    // Converts both corners from screen to the wizard window's client coordinates, treating the
    // RECT as two POINTs.
    MapWindowPoints(nullptr, window_.Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
  }

  TDlgMain window_;
};

TEST_F(DlgMainTest, StartsWithTheDesignTimeState) {
  wchar_t className[64];
  GetClassNameW(window_.Handle(), className, 64);
  EXPECT_STREQ(className, ids::kMainWindowClass);
  EXPECT_EQ(window_.Text(Control::Caption), u"Tolmera");
  EXPECT_EQ(window_.ActivePage(), Page::Welcome);
  EXPECT_TRUE(Shown(ids::kPanelOfPageWelcome));
  EXPECT_FALSE(Shown(ids::BtnBack));
  EXPECT_TRUE(Shown(ids::btnNext));
  EXPECT_FALSE(Shown(ids::btnDone));
  EXPECT_TRUE(Shown(ids::BtnCancel));
  EXPECT_EQ(ItemText(ids::btnNext), L"Далее >");
  EXPECT_EQ(ItemText(ids::Label25), L"Вас приветствует Мастер \r\nустановки");

  // PBM_GETRANGE with FALSE returns the upper limit of the range.
  EXPECT_EQ(SendMessageW(Item(ids::Gauge2), PBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(SendMessageW(Item(ids::Gauge2), PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(SendMessageW(Item(ids::RadioButton2), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(Item(ids::RadioButton1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(Item(ids::CheckBox1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // More than 200 characters shows the agreement text was loaded.
  EXPECT_GT(window_.Text(Control::Memo1).size(), 200u) << "the agreement";

  RECT client;
  GetClientRect(window_.Handle(), &client);
  // The design client size is 494 by 361 at 96 DPI, scaled with MulDiv, which rounds: at 120 DPI,
  // 494 * 120 / 96 = 617.5 becomes 618.
  const UINT dpi = WindowDpi(window_.Handle());
  EXPECT_EQ(client.right, MulDiv(494, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(361, dpi, 96));
}

TEST_F(DlgMainTest, ShowPageShowsOnlyThatPagesControls) {
  struct PageCase {
    Page page;
    std::vector<int> shown;
  };
  const std::vector<PageCase> pages = {
      {Page::Welcome, {ids::GroupBox3, ids::Image2, ids::Label25, ids::Label26, ids::Label27, ids::Label28}},
      {Page::Agreement,
       {ids::GroupBox1, ids::Label29, ids::Label30, ids::Image3, ids::Label2, ids::Memo1, ids::RadioButton1,
        ids::RadioButton2}},
      {Page::Destination,
       {ids::GroupBox2, ids::Label31, ids::Label32, ids::Image4, ids::Image5, ids::Label33, ids::Label34,
        ids::EndDirEdit, ids::BtnBrows}},
      {Page::Installing, {ids::GroupBox5, ids::Label37, ids::Label38, ids::Image6, ids::Gauge2}},
      {Page::Finish, {ids::Image8, ids::GroupBox6, ids::Label40, ids::Label43, ids::Label41, ids::CheckBox1, ids::Label42}},
  };
  // Each page is shown in turn and every listed control of every page checked: visible exactly
  // when its own page is the shown one.
  for (const PageCase& shownPage : pages) {
    window_.ShowPage(shownPage.page);
    EXPECT_EQ(window_.ActivePage(), shownPage.page);
    for (const PageCase& other : pages) {
      for (int id : other.shown) {
        EXPECT_EQ(Shown(id), other.page == shownPage.page)
            << "control " << id << " with page " << static_cast<int>(shownPage.page) << " shown";
      }
    }
    EXPECT_TRUE(Shown(ids::btnNext)) << "the button row does not belong to a page";
    EXPECT_TRUE(Shown(ids::Bevel1));
  }
}

TEST_F(DlgMainTest, HiddenControlStaysHiddenWhenItsPageReturns) {
  // The control's own hidden state must survive its page being shown.
  window_.SetVisible(Control::CheckBox1, false);
  window_.ShowPage(Page::Finish);
  EXPECT_FALSE(Shown(ids::CheckBox1));
  EXPECT_TRUE(Shown(ids::Label41));
  window_.SetVisible(Control::CheckBox1, true);
  EXPECT_TRUE(Shown(ids::CheckBox1));

  // Made visible while its page is not shown: appears with the page.
  window_.SetVisible(Control::Label26, false);
  window_.SetVisible(Control::Label26, true);
  // Finish is the shown page, so making Label26 visible takes effect only when Welcome returns.
  EXPECT_FALSE(Shown(ids::Label26));
  window_.ShowPage(Page::Welcome);
  EXPECT_TRUE(Shown(ids::Label26));

  // BtnBack and btnNext belong to no page, so their state changes at once.
  window_.SetVisible(Control::BtnBack, true);
  window_.SetVisible(Control::btnNext, false);
  EXPECT_TRUE(Shown(ids::BtnBack));
  EXPECT_FALSE(Shown(ids::btnNext));
  window_.SetEnabled(Control::BtnBack, false);
  EXPECT_FALSE(IsWindowEnabled(Item(ids::BtnBack)));
}

TEST_F(DlgMainTest, TextsAreKeptExactly) {
  // The \n\r order is kept as given, not turned into \r\n.
  const std::u16string startupText = u"Программа установит Моя программа\n\rна Ваш компьютер.";
  window_.SetText(Control::Label26, startupText);
  EXPECT_EQ(window_.Text(Control::Label26), startupText);
  EXPECT_EQ(ItemText(ids::Label26), L"Программа установит Моя программа\n\rна Ваш компьютер.");
  window_.SetText(Control::EndDirEdit, u"C:\\Program Files\\Моя программа");
  EXPECT_EQ(ItemText(ids::EndDirEdit), L"C:\\Program Files\\Моя программа");
  window_.SetText(Control::Caption, u"Установка - Setup");
  EXPECT_EQ(window_.Text(Control::Caption), u"Установка - Setup");
}

TEST_F(DlgMainTest, LanguageControlsAddressTheDialogOnceItExists) {
  // Before CreateLanguageDialog the text is dropped and reading gives an empty string.
  window_.SetText(Control::LangLabel1, u"ignored");
  EXPECT_EQ(window_.Text(Control::LangLabel1), u"");
  EXPECT_EQ(FindWindowW(ids::kLanguageDialogClass, nullptr), nullptr);

  window_.CreateLanguageDialog();
  const HWND dialog = FindWindowW(ids::kLanguageDialogClass, nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), window_.Handle());
  EXPECT_FALSE(IsWindowVisible(dialog));
  wchar_t caption[64];
  GetWindowTextW(dialog, caption, 64);
  EXPECT_STREQ(caption, L"Выбирете язык установки");
  EXPECT_EQ(window_.Text(Control::LangButton1), u"Ок");
  EXPECT_EQ(window_.Text(Control::LangComboBox1), u"ComboBox1");

  // LangCaption is the dialog's own window caption, read back with GetWindowTextW.
  window_.SetText(Control::LangCaption, u"Установка - Setup");
  window_.SetText(Control::LangLabel1, u"Выберите язык, который будет\n\rиспользоваться в процессе установки:");
  GetWindowTextW(dialog, caption, 64);
  EXPECT_STREQ(caption, L"Установка - Setup");
  EXPECT_EQ(window_.Text(Control::LangLabel1), u"Выберите язык, который будет\n\rиспользоваться в процессе установки:");
}

TEST_F(DlgMainTest, TerminationIsOnlyRequestedNeverPostedAsQuit) {
  EXPECT_FALSE(window_.TerminateRequested());
  // Sent rather than posted, so the request is made before SendMessageW returns.
  SendMessageW(window_.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(window_.TerminateRequested());
  EXPECT_TRUE(IsWindow(window_.Handle())) << "closing leaves the window to the message loop";
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "a modal loop would end on WM_QUIT";
}

TEST_F(DlgMainTest, ClicksAreReportedByControl) {
  std::vector<Control> clicked;
  window_.OnClick = [&](Control control) { clicked.push_back(control); };
  // Each command carries the control's handle in lParam, as a real button click does.
  for (int id : {ids::btnNext, ids::RadioButton1, ids::BtnCancel}) {
    SendMessageW(window_.Handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  EXPECT_EQ(clicked, (std::vector<Control>{Control::btnNext, Control::RadioButton1, Control::BtnCancel}));
}

TEST_F(DlgMainTest, CheckedStatesAndProgressAreReadBack) {
  EXPECT_TRUE(window_.IsChecked(Control::RadioButton2));
  EXPECT_FALSE(window_.IsChecked(Control::RadioButton1));
  EXPECT_FALSE(window_.IsChecked(Control::CheckBox1));
  SendMessageW(Item(ids::CheckBox1), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(window_.IsChecked(Control::CheckBox1));

  // Values outside 0 to 100 are clamped: -5 gives 0 and 150 gives 100, in Progress and in the bar
  // alike.
  for (const auto& [set, shown] : {std::pair{57, 57}, {0, 0}, {100, 100}, {-5, 0}, {150, 100}}) {
    window_.SetProgress(set);
    EXPECT_EQ(window_.Progress(), shown) << set;
    EXPECT_EQ(SendMessageW(Item(ids::Gauge2), PBM_GETPOS, 0, 0), shown) << set;
  }
}

// Pumps the window's messages for `ms` milliseconds.
void PumpFor(TDlgMain& window, DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    // Waits at most 10 ms for any input, so the clock is checked at least that often, then handles
    // what arrived.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    window.ProcessMessages();
  }
}

TEST_F(DlgMainTest, TimerFiresFromTheMessageLoopOnlyWhileEnabled) {
  int fired = 0;
  // The handler turns the timer off itself, so it fires once however long the pump runs.
  window_.OnTimer = [&] {
    ++fired;
    window_.SetTimerEnabled(false);  // as the run does first
  };
  PumpFor(window_, 100);
  EXPECT_EQ(fired, 0) << "disabled at creation";
  // An interval of 1 ms; it must still not fire inside SetTimerEnabled.
  window_.SetTimerEnabled(true, 1);
  EXPECT_EQ(fired, 0) << "fires from the message loop, not at once";
  PumpFor(window_, 500);
  EXPECT_EQ(fired, 1);

  window_.OnTimer = [&] { ++fired; };
  window_.SetTimerEnabled(true, 20);
  PumpFor(window_, 300);
  // At a 20 ms interval 300 ms would allow about 15 ticks; 3 is only a lower bound, since ticks
  // can be late.
  EXPECT_GE(fired, 3) << "again every interval while enabled";
  window_.SetTimerEnabled(false);
  // Pumping 50 ms first lets a tick already due be handled before the count is taken.
  PumpFor(window_, 50);
  const int afterDisabling = fired;
  PumpFor(window_, 200);
  EXPECT_EQ(fired, afterDisabling);
}

TEST_F(DlgMainTest, ProcessingMessagesStopsAtTheRequestToEnd) {
  std::vector<Control> clicked;
  window_.OnClick = [&](Control control) {
    clicked.push_back(control);
    if (control == Control::BtnCancel) window_.RequestTerminate();
  };
  // Posted, not sent, so all three wait in the queue for ProcessMessages.
  for (int id : {ids::btnNext, ids::BtnCancel, ids::RadioButton1}) {
    PostMessageW(window_.Handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  // Stops after the Cancel click requests the end, leaving the RadioButton1 click queued.
  window_.ProcessMessages();
  EXPECT_EQ(clicked, (std::vector<Control>{Control::btnNext, Control::BtnCancel}));
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

  // Once the end has been requested the window still answers (repaints) until
  // control returns to the message loop.
  window_.ProcessMessages();
  // The second call still handles the queued click although the end was requested.
  EXPECT_EQ(clicked, (std::vector<Control>{Control::btnNext, Control::BtnCancel, Control::RadioButton1}));
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(DlgMainTest, ClosingTheWindowHidesItAndEndsTheApplication) {
  window_.Show();
  window_.CloseWindow();
  EXPECT_FALSE(IsWindowVisible(window_.Handle()));
  EXPECT_TRUE(window_.TerminateRequested());
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

using testing::ReadUtf16File;
using testing::ReplacedFile;

// With no backslash find_last_of gives npos and the whole path is returned.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

// The file manager is the Windows folder's explorer.exe, started by its full
// path: the test puts a recorder of its start in that place.
TEST_F(DlgMainTest, FileManagerIsExplorerOfTheWindowsFolderStartedByItsFullPath) {
  wchar_t windows[MAX_PATH];
  ASSERT_GT(GetSystemWindowsDirectoryW(windows, MAX_PATH), 0u);
  const std::wstring explorer = std::wstring(windows) + L"\\explorer.exe";
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The recorder is expected beside the test program itself.
  const ReplacedFile recorder(explorer, FolderOf(self) + L"\\tolmera_command_line_recorder.exe");
  ASSERT_TRUE(recorder.Replaced()) << "cannot put the recorder in place of " << std::string(explorer.begin(), explorer.end());

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // Named after the process id; deleted first so a file from an earlier run is not read as this
  // one's record.
  const std::wstring output = std::wstring(temp) + L"tolmera-explorer-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  DeleteFileW(output.c_str());
  SetEnvironmentVariableW(L"TOLMERA_RECORDER_OUTPUT", output.c_str());

  window_.StartFileManager(u"/e, \"C:\\Program Files\\Моя программа\"");
  std::wstring record;
  // Polls every 50 ms, 200 times, about 10 s; the recorder renames a finished .part file into
  // place, so a non-empty read is the whole record.
  for (int i = 0; i < 200 && record.empty(); ++i) {
    Sleep(50);
    record = ReadUtf16File(output);
  }
  DeleteFileW(output.c_str());
  SetEnvironmentVariableW(L"TOLMERA_RECORDER_OUTPUT", nullptr);
  // The started path, the show command 5, and the quoted explorer path followed by the given
  // arguments.
  EXPECT_EQ(record, explorer + L"\n5\n\"" + explorer + L"\" /e, \"C:\\Program Files\\Моя программа\"");
}

TEST_F(DlgMainTest, MovingToAnotherDpiScalesEveryBound) {
  RECT suggested;
  GetWindowRect(window_.Handle(), &suggested);
  // 192 DPI is twice 96, so each design bound doubles: the memo at 24, 112, sized 446 by 145,
  // becomes 48, 224, sized 892 by 290.
  SendMessageW(window_.Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  const RECT memo = Bounds(ids::Memo1);
  EXPECT_EQ(memo.left, 48);
  EXPECT_EQ(memo.top, 224);
  EXPECT_EQ(memo.right - memo.left, 892);
  EXPECT_EQ(memo.bottom - memo.top, 290);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(Item(ids::Label27), WM_GETFONT, 0, 0));
  LOGFONTW logFont{};
  GetObjectW(font, sizeof(logFont), &logFont);
  // 8 * 192 / 72 = 21.33, which MulDiv rounds to 21; the negative height asks for the character
  // height.
  EXPECT_EQ(logFont.lfHeight, -MulDiv(8, 192, 72)) << "Tahoma 8 pt at 192 DPI";
}

}  // namespace
}  // namespace tolmera::wizard::win32
