#include "ui/win32/engine_question_form.h"

#include <algorithm>

#include "ui/win32/engine_dialog_metrics.h"
#include "ui/win32/engine_prompt_ids.h"
#include "ui/win32/label.h"
#include "ui/win32/window_text.h"

namespace tolmera::ui::win32 {

namespace {

// 96-DPI units.
constexpr int kMargin = 12;
constexpr int kTextGap = 16;  // between the text and the buttons
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kWrapWidth = 400;   // texts wrap at this width ...
constexpr int kMaxTextWidth = 640;  // ... unless one word is longer, up to this
constexpr int kMinClientWidth = 200;

// Modal result of the button at index i: kFirstAnswer + i. The base's
// kModalResultCancel (close box, Escape) stays apart from these.
constexpr int kFirstAnswer = 100;

const wchar_t* Caption(EngineButton button) {
  switch (button) {
    case EngineButton::Yes: return L"Yes";
    case EngineButton::No: return L"No";
    case EngineButton::NoToAll: return L"No to All";
    case EngineButton::YesToAll: return L"Yes to All";
    case EngineButton::Ok: return L"OK";
    case EngineButton::Cancel: return L"Cancel";
    case EngineButton::Abort: return L"Abort";
    case EngineButton::Retry: return L"Retry";
    case EngineButton::Ignore: return L"Ignore";
  }
  return L"";
}

int ButtonId(EngineButton button) { return ids::EngineButtonBase + static_cast<int>(button); }

}  // namespace

EngineQuestionLayout::EngineQuestionLayout(const std::u16string& text, std::span<const EngineButton> buttons) {
  const SIZE measured = WrappedTextSize(NormalizeLineBreaks(std::wstring(text.begin(), text.end())), kWrapWidth);
  // The label breaks its lines a little short of its right edge (label.cpp):
  // it gets that much more room than the text measured.
  const int textWidth = std::min<int>(measured.cx + std::max<int>(2, measured.cx / 40) + 2, kMaxTextWidth);
  const int textHeight = std::max<int>(measured.cy, 13);
  const int count = static_cast<int>(buttons.size());
  const int rowWidth = count * kButtonWidth + std::max(count - 1, 0) * kButtonGap;
  clientWidth_ = std::max({textWidth + 2 * kMargin, rowWidth + 2 * kMargin, kMinClientWidth});
  const int buttonsTop = kMargin + textHeight + kTextGap;
  clientHeight_ = buttonsTop + kButtonHeight + kMargin;

  specs_.push_back({ids::EngineQuestionText, ControlKind::Label, kNoPage, kMargin, kMargin, textWidth, textHeight});
  int left = (clientWidth_ - rowWidth) / 2;
  for (const EngineButton button : buttons) {
    specs_.push_back({ButtonId(button), ControlKind::Button, kNoPage, left, buttonsTop, kButtonWidth, kButtonHeight,
                      Caption(button)});
    left += kButtonWidth + kButtonGap;
  }
}

EngineQuestionForm::EngineQuestionForm(HWND owner, const std::u16string& caption, const std::u16string& text,
                                       std::span<const EngineButton> buttons)
    : EngineQuestionLayout(text, buttons),
      DialogForm(owner, {.className = ids::kEngineQuestionClass,
                         .caption = L"",
                         .clientWidth = clientWidth_,
                         .clientHeight = clientHeight_,
                         .controls = specs_}),
      buttons_(buttons.begin(), buttons.end()) {
  if (!Handle()) return;
  SetText(Handle(), caption);
  SetText(Item(ids::EngineQuestionText), text);
  // The first button, which the focus goes to first, is the default.
  if (!buttons_.empty()) SendMessageW(Item(ButtonId(buttons_.front())), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

std::optional<EngineButton> EngineQuestionForm::Ask() {
  const int result = ShowModal(nullptr);
  if (result < kFirstAnswer || result >= kFirstAnswer + static_cast<int>(buttons_.size())) return std::nullopt;
  return buttons_[static_cast<size_t>(result - kFirstAnswer)];
}

void EngineQuestionForm::OnButton(int id) {
  if (id == IDOK && !buttons_.empty()) id = ButtonId(buttons_.front());
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (ButtonId(buttons_[i]) == id) return EndWithResult(kFirstAnswer + static_cast<int>(i));
  }
}

}  // namespace tolmera::ui::win32
