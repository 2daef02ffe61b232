// The engine's password question: the label "Enter password: ", a field that
// starts empty, takes at most 255 characters and shows each as "*", and the
// buttons "OK" (the default) and "Cancel", laid out in dialog units of the
// dialog font.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/win32/dialog_form.h"

namespace tolmera::ui::win32 {

inline constexpr int kEnginePasswordMaxLength = 255;

// The control table in pixels for the font's dialog units; a base of its
// own so that it exists before the dialog's base is built.
class EnginePasswordLayout {
 protected:
  EnginePasswordLayout();

  std::vector<ControlSpec> specs_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};

class EnginePasswordForm final : private EnginePasswordLayout, public DialogForm {
 public:
  // Creates the dialog hidden, owned by `owner` (may be null), with the
  // caption `caption`.
  EnginePasswordForm(HWND owner, const std::u16string& caption);

  // Shows the dialog modally: the text typed on OK (or Enter), nothing on
  // Cancel, the close box or Escape.
  std::optional<std::u16string> Ask();

 private:
  void OnButton(int id) override;
};

}  // namespace tolmera::ui::win32
