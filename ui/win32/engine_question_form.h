// The engine's questions with a row of buttons (replace a file, a full disk,
// a failed entry, a disk request): the question's text above its answers,
// the dialog sized to the text. The first button is the default one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/win32/dialog_form.h"

namespace tolmera::ui::win32 {

// The answers a question can offer; the button of each has the id
// ids::EngineButtonBase + its value.
enum class EngineButton : uint8_t { Yes, No, NoToAll, YesToAll, Ok, Cancel, Abort, Retry, Ignore };

// The control table of one question, laid out for its text: it must exist
// before the dialog's base is built, so it is a base of its own.
class EngineQuestionLayout {
 protected:
  EngineQuestionLayout(const std::u16string& text, std::span<const EngineButton> buttons);

  std::vector<ControlSpec> specs_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};

class EngineQuestionForm final : private EngineQuestionLayout, public DialogForm {
 public:
  // Creates the dialog hidden, owned by `owner` (may be null), with the
  // caption `caption`, the text `text` and `buttons` in their order.
  EngineQuestionForm(HWND owner, const std::u16string& caption, const std::u16string& text,
                     std::span<const EngineButton> buttons);

  // Shows the dialog modally: the button clicked (Enter: the first), or
  // nothing when the dialog was closed by its close box or Escape.
  std::optional<EngineButton> Ask();

 private:
  void OnButton(int id) override;

  std::vector<EngineButton> buttons_;
};

}  // namespace tolmera::ui::win32
