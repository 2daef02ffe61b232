// TOverwriteForm, the question before an archive entry replaces a file that
// is already on disk: "Заменить файл" <existing file> "на" <entry>, with the
// buttons "Заменить" (modal result 6) and "Отмена" (7); the close box gives 2.
// One dialog per question, owned by the wizard window.
#pragma once

#include <windows.h>

#include <string>

#include "ui/win32/dialog_form.h"

namespace tolmera::wizard::win32 {

class TOverwriteForm final : public ui::win32::DialogForm {
 public:
  // Creates the dialog hidden, owned by `owner`.
  explicit TOverwriteForm(HWND owner);

  // Label2 shows `existingFile`, Label4 `entryName`.
  void SetFiles(const std::u16string& existingFile, const std::u16string& entryName);

  // The activation layout: the labels take the size of their texts, the
  // dialog widens to Label2 (at least its design width) and the buttons move
  // under its quarter points. The dialog stands at its design position,
  // moved into the work area when it would leave it; a dialog wider than the
  // work area is narrowed to it and Label2 shortens its path in the middle.
  void FormActivate();

 private:
  void OnButton(int id) override;
  void OnDpiLayout() override;
  // FormActivate with the dialog's top-left corner wanted at `position`.
  void Arrange(POINT position);
};

}  // namespace tolmera::wizard::win32
