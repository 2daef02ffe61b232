// The base of the small dialogs (the wizard's language, overwrite and
// password dialogs, the engine's questions): a window with a fixed dialog
// frame over a table of controls (form.h) in MS Sans Serif 8 pt, owned by an
// application window and ended with a modal result. A static window procedure forwards each message to a member;
// the dialog answers its buttons through OnButton.
#pragma once

#include <windows.h>

#include <functional>
#include <span>

#include "ui/win32/focus_keeper.h"
#include "ui/win32/form.h"

namespace tolmera::ui::win32 {

// Modal results, as the application reads them.
inline constexpr int kModalResultOk = 1;
inline constexpr int kModalResultCancel = 2;  // also the close box and Escape
inline constexpr int kModalResultYes = 6;
inline constexpr int kModalResultNo = 7;

// The small dialogs' text font; dialogs that size themselves to their texts
// measure in it.
inline constexpr FontSpec kDialogTextFont = {L"MS Sans Serif", 8, false};

class DialogForm {
 public:
  struct Design {
    const wchar_t* className;  // registered once per process
    const wchar_t* caption;
    int clientWidth;  // 96-DPI units
    int clientHeight;
    std::span<const ControlSpec> controls;
  };

  DialogForm(const DialogForm&) = delete;
  DialogForm& operator=(const DialogForm&) = delete;
  virtual ~DialogForm();

  HWND Handle() const { return window_; }
  HWND Item(int id) const { return controls_.Item(id); }
  // 0 while the dialog has not been ended.
  int ModalResult() const { return modalResult_; }

  // Shows the dialog with the application's other windows disabled and runs
  // a message loop until the dialog has a modal result, which it returns; the
  // dialog is then hidden. When `endRequested` answers true, before the
  // dialog shows or while it shows, it closes at once with
  // kModalResultCancel; so does a WM_QUIT, which is posted again for the
  // loop outside.
  int ShowModal(const std::function<bool()>& endRequested);

 protected:
  // Creates the dialog hidden, owned by `owner`, centred over it (without an
  // owner: over the primary monitor's work area), with its controls laid out
  // for its DPI.
  DialogForm(HWND owner, const Design& design);

  // Sets the modal result and wakes the modal loop, which may be waiting for
  // a posted message while it answers a sent one (a click sent by another
  // thread or program).
  void EndWithResult(int modalResult);
  UINT Dpi() const { return dpi_; }
  DWORD Style() const;
  DWORD ExStyle() const;

  // A click on the control `id`, or IDOK for the Enter key. Escape and the
  // close box end the dialog with kModalResultCancel before this is asked.
  virtual void OnButton(int id) {}
  // After the controls have been placed for a new DPI: a dialog that sizes
  // controls to their texts does it again here.
  virtual void OnDpiLayout() {}

  FormControls controls_;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  UINT dpi_ = 96;
  FocusKeeper focus_;
  int modalResult_ = 0;
};

}  // namespace tolmera::ui::win32
