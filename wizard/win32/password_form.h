// TPasswordForm, the question for the archive's password: a masked field with
// "ОК" and "Отмена", captioned like the wizard window.
#pragma once

#include <windows.h>

#include <string>

#include "ui/win32/dialog_form.h"

namespace tolmera::wizard::win32 {

class TPasswordForm final : public ui::win32::DialogForm {
 public:
  // Creates the dialog hidden, owned by and centred over `owner`, with the
  // caption `caption`.
  TPasswordForm(HWND owner, const std::u16string& caption);

  // The field's text.
  std::u16string Password() const;

 private:
  // OK and the Enter key end the dialog with kModalResultOk, Cancel with
  // kModalResultCancel.
  void OnButton(int id) override;
};

}  // namespace tolmera::wizard::win32
