/*
 * Builds the password dialog from a fixed table in dialog units. EnginePasswordLayout turns that
 * table into pixel ControlSpecs using the font's base units; because it is the first base, its
 * specs_ and client size are ready when DialogForm is built from them. The form's constructor then
 * sets the caption, limits and masks the field and makes OK the default, and Ask runs the dialog
 * modally and reads the field.
 */
#include "ui/win32/engine_password_form.h"

#include "ui/win32/engine_dialog_metrics.h"
#include "ui/win32/engine_prompt_ids.h"
#include "ui/win32/window_text.h"

namespace tolmera::ui::win32 {

namespace {

// Bounds in dialog units.
struct DluBounds {
  int id;
  ControlKind kind;
  int left, top, width, height;
  const wchar_t* text;
};

// With base units of 6 by 13 pixels, the client area is MulDiv(180, 6, 4) = 270 by MulDiv(63, 13,
// 8) = 102 pixels.
constexpr int kClientWidthDlu = 180;
constexpr int kClientHeightDlu = 63;
const DluBounds kControls[] = {
    {ids::EnginePasswordLabel, ControlKind::LineLabel, 8, 8, 164, 8, L"Enter password: "},
    {ids::EnginePasswordEdit, ControlKind::PasswordEdit, 8, 19, 164, 12, L""},
    {ids::EnginePasswordOk, ControlKind::Button, 38, 41, 50, 14, L"OK"},
    {ids::EnginePasswordCancel, ControlKind::Button, 92, 41, 50, 14, L"Cancel"},
};

}  // namespace

EnginePasswordLayout::EnginePasswordLayout() {
  const SIZE units = DialogBaseUnits();
  const auto x = [&](int dlu) { return MulDiv(dlu, units.cx, 4); };
  const auto y = [&](int dlu) { return MulDiv(dlu, units.cy, 8); };
  clientWidth_ = x(kClientWidthDlu);
  clientHeight_ = y(kClientHeightDlu);
  for (const DluBounds& c : kControls) {
    // Every control gets kNoPage, so no page switch ever hides it.
    specs_.push_back({c.id, c.kind, kNoPage, x(c.left), y(c.top), x(c.width), y(c.height), c.text});
  }
}

// The spec reads clientWidth_, clientHeight_ and specs_, which are filled in only because
// EnginePasswordLayout comes before DialogForm in the base list.
EnginePasswordForm::EnginePasswordForm(HWND owner, const std::u16string& caption)
    : DialogForm(owner, {.className = ids::kEnginePasswordClass,
                         .caption = L"",
                         .clientWidth = clientWidth_,
                         .clientHeight = clientHeight_,
                         .controls = specs_}) {
  // When the window was not created, there are no controls to set up.
  if (!Handle()) return;
  // The spec's caption stays empty; the UTF-16 caption is set on the created window.
  SetText(Handle(), caption);
  const HWND edit = Item(ids::EnginePasswordEdit);
  SendMessageW(edit, EM_SETLIMITTEXT, kEnginePasswordMaxLength, 0);
  SendMessageW(edit, EM_SETPASSWORDCHAR, L'*', 0);
  SendMessageW(Item(ids::EnginePasswordOk), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

std::optional<std::u16string> EnginePasswordForm::Ask() {
  // Cancel, the close box and Escape all give a result other than kModalResultOk, so they yield no
  // text.
  if (ShowModal(nullptr) != kModalResultOk) return std::nullopt;
  return WindowText(Item(ids::EnginePasswordEdit));
}

void EnginePasswordForm::OnButton(int id) {
  // IDOK is taken as OK; any id other than these three ends nothing.
  if (id == ids::EnginePasswordOk || id == IDOK) EndWithResult(kModalResultOk);
  if (id == ids::EnginePasswordCancel) EndWithResult(kModalResultCancel);
}

}  // namespace tolmera::ui::win32
