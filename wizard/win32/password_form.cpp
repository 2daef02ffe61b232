/*
 * Builds the password question dialog from a fixed control table. Password reads the masked field,
 * typically after the modal loop has ended. OK and Cancel end that loop with their results.
 */
#include "wizard/win32/password_form.h"

#include "wizard/win32/control_ids.h"
#include "ui/win32/window_text.h"

namespace tolmera::wizard::win32 {

using namespace ui::win32;

namespace {

const ControlSpec kControls[] = {
    {ids::PasswordLabel, ControlKind::Label, kNoPage, 8, 10, 284, 14, L"Архив защищён паролем. Введите пароль:"},
    {ids::PasswordEdit, ControlKind::PasswordEdit, kNoPage, 8, 30, 284, 21},
    {ids::PasswordOk, ControlKind::Button, kNoPage, 136, 64, 75, 25, L"ОК"},
    {ids::PasswordCancel, ControlKind::Button, kNoPage, 217, 64, 75, 25, L"Отмена"},
};

}  // namespace

// The base receives an empty caption. The real caption is set afterwards, and only when the window
// exists.
TPasswordForm::TPasswordForm(HWND owner, const std::u16string& caption)
    : DialogForm(owner, {.className = ids::kPasswordFormClass,
                         .caption = L"",
                         .clientWidth = 300,
                         .clientHeight = 97,
                         .controls = kControls}) {
  if (Handle()) SetText(Handle(), caption);
}

std::u16string TPasswordForm::Password() const { return WindowText(Item(ids::PasswordEdit)); }

void TPasswordForm::OnButton(int id) {
  // IDOK is handled as well, so the Enter key acts like the OK button.
  if (id == ids::PasswordOk || id == IDOK) EndWithResult(kModalResultOk);
  if (id == ids::PasswordCancel) EndWithResult(kModalResultCancel);
}

}  // namespace tolmera::wizard::win32
