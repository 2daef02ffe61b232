/*
 * Fills the language dialog, two wizard labels and the missing-parts text from one language block.
 * Each slot is converted from Windows-1251, and some are joined with the archive title.
 */
#include "wizard/language.h"

#include "wizard/texts.h"

namespace tolmera::wizard {

void ApplyLanguage(const container::TLanguageBlock& block, SharedState& state, WizardView& view) {
  const container::TLanguageBlock texts = block;  // a private copy
  auto slot = [&](int index) { return From1251(texts.Slot(index)); };
  const std::u16string title = From1251(state.ArchiveTitle);

  view.SetText(Control::LangLabel1, slot(Slot::DialogLine1) + kLineBreak + slot(Slot::DialogLine2));
  view.SetText(Control::LangButton1, slot(Slot::DialogOk));
  view.SetText(Control::LangButton2, slot(Slot::DialogCancel));
  view.SetText(Control::LangCaption, slot(Slot::DialogCaption) + title);
  // Kept in Windows-1251, unconverted, as SharedState stores it.
  state.MissingPartsText = texts.Slot(Slot::MissingParts);
  view.SetText(Control::Label33,
               slot(Slot::DestinationLine1) + u" " + title + u" " + kLineBreak + slot(Slot::DestinationLine2));
  view.SetText(Control::Label26, slot(Slot::WelcomeLine1) + u" " + title + u" " + kLineBreak + slot(Slot::WelcomeLine2));
}

}  // namespace tolmera::wizard
