// TCheckProgressForm, the small window that shows how far the check of a
// large installer has come: "Проверка файла установки…" and a progress bar,
// captioned with the application's title. It is shown before the wizard
// window and closed when the check ends; it asks nothing.
#pragma once

#include <windows.h>

#include <string>

#include "ui/win32/dialog_form.h"

namespace tolmera::wizard::win32 {

class TCheckProgressForm final : public ui::win32::DialogForm {
 public:
  // Creates the window hidden, centred on the screen, captioned `caption`.
  explicit TCheckProgressForm(const std::u16string& caption);

  // Shows the window with the bar at `percent` and lets it repaint.
  void ShowProgress(int percent);
};

}  // namespace tolmera::wizard::win32
