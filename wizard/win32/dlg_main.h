// TDlgMain, the wizard window: the frame, the button row and the five pages,
// implementing the WizardView that the start-up sequence and the controller
// drive. The window does what it is told; which page to show and which
// buttons to offer is decided by its user.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "wizard/view.h"
#include "wizard/win32/check_progress_form.h"
#include "wizard/win32/choice_lang_form.h"
#include "ui/win32/focus_keeper.h"
#include "ui/win32/form.h"

namespace tolmera::wizard::win32 {

class TDlgMain final : public WizardView {
 public:
  // Creates the window hidden, sized and centred for the screen's DPI, on the
  // Welcome page. `applicationTitle` captions the message boxes.
  TDlgMain(HINSTANCE instance, std::u16string applicationTitle);
  TDlgMain(const TDlgMain&) = delete;
  TDlgMain& operator=(const TDlgMain&) = delete;
  ~TDlgMain() override;

  HWND Handle() const { return window_; }
  void Show();

  // The session is ending (WM_QUERYENDSESSION, or WM_ENDSESSION without it).
  std::function<void()> OnSessionEnd;

  // WizardView. OnClick fires for the buttons, the radio buttons and the
  // check box; OnTimer from the message loop while Timer1 is enabled.
  void ShowPage(Page page) override;
  Page ActivePage() const override;
  void SetText(Control control, const std::u16string& text) override;
  std::u16string Text(Control control) const override;
  void SetVisible(Control control, bool visible) override;
  void SetEnabled(Control control, bool enabled) override;
  void CreateLanguageDialog() override;
  void ShowStartupError(const std::u16string& message) override;
  void ShowPlainMessage(const std::u16string& text) override;
  void ShowCheckProgress(int percent) override;
  void CloseCheckProgress() override;
  void ShowWarning(const std::u16string& text) override;
  // Sets a flag (and wakes the message loop); never posts WM_QUIT, which
  // would end a modal loop instead of the application. Closing the window by
  // its title bar requests it too.
  void RequestTerminate() override;
  bool TerminateRequested() const override { return terminateRequested_; }
  bool IsChecked(Control control) const override;
  void SetProgress(int position) override;
  int Progress() const override;
  void SetTimerEnabled(bool enabled, unsigned intervalMs = 1) override;
  // Dispatches the messages waiting now. Returns as soon as a message it
  // dispatched has requested the end of the application, leaving the rest
  // queued for the loop that then ends; a request made before the call does
  // not stop it, so the window keeps repainting until the run returns. A
  // WM_QUIT is posted again for the loop outside.
  void ProcessMessages() override;
  int AskOverwrite(const std::u16string& existingFile, const std::u16string& entryName) override;
  void ShowFailureBox(const std::u16string& text) override;
  std::optional<std::u16string> AskPassword() override;
  bool BrowseForFolder(const std::u16string& title, const std::u16string& root, std::u16string& folder,
                       bool showEditBox, bool includeFiles, bool allowNewFolder) override;
  void StartFileManager(const std::u16string& arguments) override;
  // Hides the window and requests the end of the application; the window is
  // destroyed with this object.
  void CloseWindow() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int notification);
  void OnClose();

  // The window of `control`; nullptr for a language dialog control before the
  // dialog exists.
  HWND ControlWindow(Control control) const;
  HWND MessageBoxOwner() const;

  HWND window_ = nullptr;
  ui::win32::FormControls controls_;
  std::unique_ptr<TChoiceLangForm> languageDialog_;
  std::unique_ptr<TCheckProgressForm> checkForm_;
  std::u16string applicationTitle_;
  ui::win32::FocusKeeper focus_;
  bool terminateRequested_ = false;
};

}  // namespace tolmera::wizard::win32
