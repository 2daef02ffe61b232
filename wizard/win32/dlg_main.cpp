/*
 * Puts WizardView on a real Win32 window. TDlgMain creates the main window from the design tables
 * and maps each Control to a child id through kControlIds. It passes button clicks and Timer1 to
 * OnClick and OnTimer, and creates the language dialog and the check window on demand. Ending the
 * application is only a flag plus a posted WM_NULL. The main loop reads the flag, ProcessMessages
 * returns early when it is newly set, and modal forms get it through a lambda so they can close.
 */
#include "wizard/win32/dlg_main.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "wizard/win32/control_ids.h"
#include "wizard/win32/dlg_main_design.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_messages.h"
#include "wizard/win32/file_manager.h"
#include "wizard/win32/folder_browser.h"
#include "ui/win32/label.h"
#include "wizard/win32/overwrite_form.h"
#include "wizard/win32/password_form.h"
#include "ui/win32/picture_control.h"
#include "wizard/win32/resource_ids.h"
#include "ui/win32/window_binding.h"
#include "ui/win32/window_class.h"
#include "ui/win32/window_text.h"

namespace tolmera::wizard::win32 {

using namespace ui::win32;

namespace {

// Single border, system menu and minimise button; not resizable.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets Tab move the focus into the child controls of the window.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// The only timer id the window handles; WM_TIMER with any other id is ignored.
constexpr UINT_PTR kTimer1 = 1;

struct ControlId {
  Control control;
  int id;
};

// The main window's controls as the view interface names them.
constexpr ControlId kControlIds[] = {
    {Control::BtnBack, ids::BtnBack},         {Control::btnNext, ids::btnNext},
    {Control::btnDone, ids::btnDone},         {Control::BtnCancel, ids::BtnCancel},
    {Control::Label25, ids::Label25},         {Control::Label26, ids::Label26},
    {Control::Label27, ids::Label27},         {Control::Label28, ids::Label28},
    {Control::Label29, ids::Label29},         {Control::Label30, ids::Label30},
    {Control::Label2, ids::Label2},           {Control::Memo1, ids::Memo1},
    {Control::RadioButton1, ids::RadioButton1}, {Control::RadioButton2, ids::RadioButton2},
    {Control::Label31, ids::Label31},         {Control::Label32, ids::Label32},
    {Control::Label33, ids::Label33},         {Control::Label34, ids::Label34},
    {Control::EndDirEdit, ids::EndDirEdit},   {Control::BtnBrows, ids::BtnBrows},
    {Control::Label37, ids::Label37},         {Control::Label38, ids::Label38},
    {Control::Gauge2, ids::Gauge2},           {Control::Label40, ids::Label40},
    {Control::Label41, ids::Label41},         {Control::Label42, ids::Label42},
    {Control::Label43, ids::Label43},         {Control::CheckBox1, ids::CheckBox1},
};

// The language dialog's controls (its caption is the dialog window itself).
constexpr ControlId kLanguageDialogIds[] = {
    {Control::LangLabel1, ids::LangLabel1},
    {Control::LangComboBox1, ids::LangComboBox1},
    {Control::LangButton1, ids::LangButton1},
    {Control::LangButton2, ids::LangButton2},
};

// A linear search returning 0 when `control` is not in the table. Every real id is at least 1001,
// so callers read 0 as "not in this window".
template <size_t N>
int IdOf(const ControlId (&table)[N], Control control) {
  for (const ControlId& entry : table) {
    if (entry.control == control) return entry.id;
  }
  return 0;
}

// The size comes from the system metrics, so one resource gives both the large and the small icon.
// LR_SHARED leaves the handle to the system, so it is never destroyed here.
HICON AppIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(TOLMERA_APP_ICON), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
}

// The design-time state that the table cannot hold.
void SetInitialStates(const FormControls& controls) {
  // The order is free, but the range must be set before the position. The range of 0 to 100
  // matches the clamp in SetProgress.
  SetWindowTextW(controls.Item(ids::Memo1), AgreementText());
  SendMessageW(controls.Item(ids::RadioButton2), BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(controls.Item(ids::Gauge2), PBM_SETRANGE32, 0, 100);
  SendMessageW(controls.Item(ids::Gauge2), PBM_SETPOS, 10, 0);
}

}  // namespace

// The label and picture classes are registered before CreateWindowExW, which builds children of
// those classes. `this` travels as the creation parameter. WindowProc binds it, and window_ is
// filled from the first bound message during CreateWindowExW.
TDlgMain::TDlgMain(HINSTANCE instance, std::u16string applicationTitle)
    : controls_(MainWindowControls(), MainWindowFonts()), applicationTitle_(std::move(applicationTitle)) {
  RegisterLabelClass(instance);
  RegisterPictureClass(instance);
  RegisterWindowClass(instance, {.name = ids::kMainWindowClass,
                                 .procedure = WindowProc,
                                 .background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                                 .icon = AppIcon(instance, SM_CXICON, SM_CYICON),
                                 .smallIcon = AppIcon(instance, SM_CXSMICON, SM_CYSMICON)});
  CreateWindowExW(kExStyle, ids::kMainWindowClass, kMainDesignCaption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  kMainClientWidth, kMainClientHeight, nullptr, nullptr, instance, this);
  // If creation failed, window_ stays empty and no controls exist; most later calls check window_
  // or get a null child.
  if (!window_) return;
  controls_.Create(window_);
  SetInitialStates(controls_);
  controls_.ShowPage(static_cast<int>(Page::Welcome));

  // Layout scales the design positions to this DPI. The outer size is then derived from the client
  // size and styles and centred on the monitor: 1920 pixels wide with a 600-pixel window gives
  // left (0 + 1920 − 600) / 2 = 660.
  const UINT dpi = WindowDpi(window_);
  controls_.Layout(dpi);
  const SIZE size = WindowSizeForClient(kMainClientWidth, kMainClientHeight, kStyle, kExStyle, dpi);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& screen = monitor.rcMonitor;
  SetWindowPos(window_, nullptr, (screen.left + screen.right - size.cx) / 2, (screen.top + screen.bottom - size.cy) / 2,
               size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The owned language dialog is destroyed before its owner window.
TDlgMain::~TDlgMain() {
  languageDialog_.reset();
  if (window_) DestroyWindow(window_);
}

void TDlgMain::Show() {
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

// Before binding, BoundInstance gives null and the message gets default handling.
LRESULT CALLBACK TDlgMain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = BoundInstance<TDlgMain>(window, message, lParam);
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  self->window_ = window;
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT TDlgMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A zero lParam means a menu or accelerator command, not a control, so it is ignored.
      if (lParam != 0) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kTimer1 && OnTimer) OnTimer();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    // Returning TRUE lets the session end. OnSessionEnd runs on the query and again when the end
    // is confirmed, so it can run twice.
    case WM_QUERYENDSESSION:
      if (OnSessionEnd) OnSessionEnd();
      return TRUE;
    case WM_ENDSESSION:
      if (wParam && OnSessionEnd) OnSessionEnd();
      return 0;
    // Destroying the window ends the main message loop.
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return HandleFormMessage({window_, controls_, focus_}, message, wParam, lParam);
  }
}

void TDlgMain::OnCommand(int id, int notification) {
  // Only BN_CLICKED notifications from ids in kControlIds reach OnClick; others, such as Bevel1,
  // are dropped.
  if (notification != BN_CLICKED || !OnClick) return;
  for (const ControlId& entry : kControlIds) {
    if (entry.id == id) {
      OnClick(entry.control);
      return;
    }
  }
}

// Closing by the title bar ends the application like Cancel: it ends when
// control is back in the message loop.
void TDlgMain::OnClose() { RequestTerminate(); }

// Caption is the window itself, and main-window controls are found by id. Lang* controls resolve
// only after CreateLanguageDialog; before that they give null.
HWND TDlgMain::ControlWindow(Control control) const {
  if (control == Control::Caption) return window_;
  if (const int id = IdOf(kControlIds, control)) return controls_.Item(id);
  if (!languageDialog_) return nullptr;
  if (control == Control::LangCaption) return languageDialog_->Handle();
  return languageDialog_->Item(IdOf(kLanguageDialogIds, control));
}

HWND TDlgMain::MessageBoxOwner() const {
  // Before the window is shown a box of its own is better: an owner that is
  // hidden would leave the box without a taskbar button.
  return IsWindowVisible(window_) ? window_ : nullptr;
}

void TDlgMain::ShowPage(Page page) { controls_.ShowPage(static_cast<int>(page)); }

Page TDlgMain::ActivePage() const { return static_cast<Page>(controls_.ActivePage()); }

// Controls that do not resolve to a window are ignored silently, as in Text, SetEnabled and
// IsChecked.
void TDlgMain::SetText(Control control, const std::u16string& text) {
  if (const HWND window = ControlWindow(control)) win32::SetText(window, text);
}

std::u16string TDlgMain::Text(Control control) const {
  const HWND window = ControlWindow(control);
  return window ? WindowText(window) : std::u16string();
}

// Only main-window controls can be shown or hidden; Caption and Lang* controls are ignored here.
void TDlgMain::SetVisible(Control control, bool visible) {
  if (const int id = IdOf(kControlIds, control)) controls_.SetVisible(id, visible);
}

void TDlgMain::SetEnabled(Control control, bool enabled) {
  if (const HWND window = ControlWindow(control)) EnableWindow(window, enabled);
}

// Repeated calls keep the first dialog.
void TDlgMain::CreateLanguageDialog() {
  if (!languageDialog_) languageDialog_ = std::make_unique<TChoiceLangForm>(window_);
}

void TDlgMain::ShowStartupError(const std::u16string& message) {
  // char16_t and wchar_t both hold UTF-16 on Windows, so the casts pass the same code units.
  MessageBoxW(MessageBoxOwner(), reinterpret_cast<const wchar_t*>(message.c_str()),
              reinterpret_cast<const wchar_t*>(applicationTitle_.c_str()), MB_OK | MB_ICONERROR);
}

void TDlgMain::ShowPlainMessage(const std::u16string& text) {
  MessageBoxW(MessageBoxOwner(), reinterpret_cast<const wchar_t*>(text.c_str()),
              reinterpret_cast<const wchar_t*>(applicationTitle_.c_str()), MB_OK);
}

void TDlgMain::ShowCheckProgress(int percent) {
  // Created on the first call and captioned with the application's title; later calls reuse it.
  if (!checkForm_) checkForm_ = std::make_unique<TCheckProgressForm>(applicationTitle_);
  checkForm_->ShowProgress(percent);
}

// Destroys the check window; with none created, reset does nothing.
void TDlgMain::CloseCheckProgress() { checkForm_.reset(); }

void TDlgMain::ShowWarning(const std::u16string& text) {
  MessageBoxW(MessageBoxOwner(), reinterpret_cast<const wchar_t*>(text.c_str()),
              reinterpret_cast<const wchar_t*>(applicationTitle_.c_str()), MB_OK | MB_ICONWARNING);
}

void TDlgMain::RequestTerminate() {
  // Only a flag: a modal loop may be running (a message box, a dialog), and
  // it must not see WM_QUIT. The main message loop checks the flag after each
  // message; WM_NULL wakes it if it is waiting.
  terminateRequested_ = true;
  if (window_) PostMessageW(window_, WM_NULL, 0, 0);
}

bool TDlgMain::IsChecked(Control control) const {
  const HWND window = ControlWindow(control);
  // An unresolved control or an indeterminate state counts as unchecked.
  return window && SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TDlgMain::SetProgress(int position) {
  // Values outside the bar's range are clamped: 150 gives 100, −5 gives 0.
  SendMessageW(controls_.Item(ids::Gauge2), PBM_SETPOS, std::clamp(position, 0, 100), 0);
}

int TDlgMain::Progress() const {
  return static_cast<int>(SendMessageW(controls_.Item(ids::Gauge2), PBM_GETPOS, 0, 0));
}

void TDlgMain::SetTimerEnabled(bool enabled, unsigned intervalMs) {
  if (!window_) return;
  if (enabled) {
    // An interval of 0 is raised to 1 ms.
    SetTimer(window_, kTimer1, std::max(intervalMs, 1u), nullptr);
  } else {
    KillTimer(window_, kTimer1);
  }
}

void TDlgMain::ProcessMessages() {
  // Remembers whether a request already existed, so that only a request made during this pump
  // stops it early.
  const bool requestedBefore = terminateRequested_;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // WM_QUIT is posted again so that the outer message loop still sees it and ends.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    // IsDialogMessageW handles Tab and Enter for the window's controls before normal dispatch.
    if (!window_ || !IsDialogMessageW(window_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (terminateRequested_ && !requestedBefore) return;
  }
}

// A new form for each question. FormActivate lays it out before ShowModal. The lambda lets the
// modal loop close the form once ending has been requested.
int TDlgMain::AskOverwrite(const std::u16string& existingFile, const std::u16string& entryName) {
  TOverwriteForm form(window_);
  form.SetFiles(existingFile, entryName);
  form.FormActivate();
  return form.ShowModal([this] { return terminateRequested_; });
}

void TDlgMain::ShowFailureBox(const std::u16string& text) {
  // Owned by window_ even when it is hidden, unlike the boxes that go through MessageBoxOwner; the
  // caption is fixed.
  MessageBoxW(window_, reinterpret_cast<const wchar_t*>(text.c_str()), L"Tolmera", MB_OK);
}

std::optional<std::u16string> TDlgMain::AskPassword() {
  // The password form takes the main window's current caption. Any result other than OK, including
  // an end request, gives nullopt.
  TPasswordForm form(window_, Text(Control::Caption));
  if (form.ShowModal([this] { return terminateRequested_; }) != kModalResultOk) return std::nullopt;
  return form.Password();
}

bool TDlgMain::BrowseForFolder(const std::u16string& title, const std::u16string& root, std::u16string& folder,
                               bool showEditBox, bool includeFiles, bool allowNewFolder) {
  return win32::BrowseForFolder(window_, title, root, folder, showEditBox, includeFiles, allowNewFolder);
}

void TDlgMain::StartFileManager(const std::u16string& arguments) { win32::StartFileManager(arguments); }

// The window is only hidden here; the application ends when the main loop sees the flag that
// RequestTerminate set.
void TDlgMain::CloseWindow() {
  RequestTerminate();
  if (window_) ShowWindow(window_, SW_HIDE);
}

}  // namespace tolmera::wizard::win32
