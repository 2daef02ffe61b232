// TDlgMain, the wizard window: the frame, the button row and the five pages,
// implementing the WizardView that the start-up sequence and the controller
// drive. The window does what it is told; which page to show and which
// buttons to offer is decided by its user.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "wizard/view.h"
#include "wizard/win32/choice_lang_form.h"
#include "wizard/win32/form.h"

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

  // Set by RequestTerminate and by closing the window; the message loop that
  // sees it ends the application.
  bool TerminateRequested() const { return terminateRequested_; }

  // Fired when the user clicks a button, a radio button or the check box.
  std::function<void(Control)> OnClick;

  // WizardView.
  void ShowPage(Page page) override;
  Page ActivePage() const override;
  void SetText(Control control, const std::u16string& text) override;
  std::u16string Text(Control control) const override;
  void SetVisible(Control control, bool visible) override;
  void SetEnabled(Control control, bool enabled) override;
  void CreateLanguageDialog() override;
  void ShowStartupError(const std::u16string& message) override;
  void ShowPlainMessage(const std::u16string& text) override;
  void RequestTerminate() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int notification);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void OnDeactivate();
  void OnSetFocus();
  void OnClose();

  // The window of `control`; nullptr for a language dialog control before the
  // dialog exists.
  HWND ControlWindow(Control control) const;
  HWND MessageBoxOwner() const;

  HWND window_ = nullptr;
  FormControls controls_;
  std::unique_ptr<TChoiceLangForm> languageDialog_;
  std::u16string applicationTitle_;
  HWND lastFocus_ = nullptr;  // the focused control when the window was deactivated
  bool terminateRequested_ = false;
};

}  // namespace tolmera::wizard::win32
