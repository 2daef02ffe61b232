// TChoiceLangForm, the language dialog: owned by the wizard window, created
// hidden at start-up and given its texts by the language block. Button1 ends
// it with modal result 1 (OK), Button2 and the close box with 2 (Cancel).
#pragma once

#include <windows.h>

#include "ui/win32/dialog_form.h"

namespace tolmera::wizard::win32 {

class TChoiceLangForm final : public ui::win32::DialogForm {
 public:
  // Creates the dialog, hidden, owned by `owner`, at the owner's DPI.
  explicit TChoiceLangForm(HWND owner);

 private:
  void OnButton(int id) override;
};

}  // namespace tolmera::wizard::win32
