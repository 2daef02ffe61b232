// TChoiceLangForm, the language dialog: owned by the wizard window, created
// hidden at start-up and given its texts by the language block. Button1 ends
// it with modal result 1 (OK), Button2 and the close box with 2 (Cancel).
#pragma once

#include <windows.h>

#include "wizard/win32/form.h"

namespace tolmera::wizard::win32 {

class TChoiceLangForm {
 public:
  // Creates the dialog, hidden, owned by `owner`, at the owner's DPI.
  explicit TChoiceLangForm(HWND owner);
  TChoiceLangForm(const TChoiceLangForm&) = delete;
  TChoiceLangForm& operator=(const TChoiceLangForm&) = delete;
  ~TChoiceLangForm();

  HWND Handle() const { return window_; }
  HWND Item(int id) const { return controls_.Item(id); }
  // 0 while the dialog has not been ended, else 1 (OK) or 2 (Cancel).
  int ModalResult() const { return modalResult_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int notification);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void EndWithResult(int modalResult);

  HWND window_ = nullptr;
  FormControls controls_;
  int modalResult_ = 0;
};

}  // namespace tolmera::wizard::win32
