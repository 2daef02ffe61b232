/*
 * The language dialog, built by DialogForm from the kControls table with a fixed client size of
 * 291 by 131 and an owner. Its two buttons end it with the OK or Cancel modal result. Image1 is
 * drawn by PaintAppIcon rather than holding a bitmap.
 */
#include "wizard/win32/choice_lang_form.h"

#include "wizard/win32/control_ids.h"
#include "wizard/win32/pictures.h"

namespace tolmera::wizard::win32 {

using namespace ui::win32;

namespace {

// Each entry is an id, a kind, no page (kNoPage), then left, top, width and height, and an
// optional text. The picture entry adds a font role, a surface and its painter.
const ControlSpec kControls[] = {
    {ids::LangImage1, ControlKind::Picture, kNoPage, 8, 8, 50, 50, L"", FontRole::Normal, Surface::Face, PaintAppIcon},
    {ids::LangLabel1, ControlKind::Label, kNoPage, 72, 16, 215, 32,
     L"Выберите язык, который будет \r\nиспользоваться в процессе установки:"},
    // The height of a combo box includes its drop-down list.
    {ids::LangComboBox1, ControlKind::ComboBox, kNoPage, 72, 56, 177, 160, L"ComboBox1"},
    {ids::LangButton1, ControlKind::Button, kNoPage, 48, 88, 75, 25, L"Ок"},
    {ids::LangButton2, ControlKind::Button, kNoPage, 160, 88, 75, 25, L"Отмена"},
};

}  // namespace

// The caption and sizes are kept exactly as given; the controller can replace the texts later
// through the Lang* controls.
TChoiceLangForm::TChoiceLangForm(HWND owner)
    : DialogForm(owner, {.className = ids::kLanguageDialogClass,
                         .caption = L"Выбирете язык установки",
                         .clientWidth = 291,
                         .clientHeight = 131,
                         .controls = kControls})
{}

// Any other id is ignored. The two ids differ, so at most one branch ends the dialog.
void TChoiceLangForm::OnButton(int id) {
  if (id == ids::LangButton1) EndWithResult(kModalResultOk);
  if (id == ids::LangButton2) EndWithResult(kModalResultCancel);
}

}  // namespace tolmera::wizard::win32
