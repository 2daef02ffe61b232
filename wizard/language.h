// Applying a language block: the language dialog's texts, the missing-part
// message and the two labels that combine block texts with the archive title.
#pragma once

#include "container/container_format.h"
#include "wizard/shared_state.h"
#include "wizard/view.h"

namespace tolmera::wizard {

// Slots of a language block that the wizard uses.
namespace Slot {
constexpr int LanguageName = 0;
constexpr int MissingParts = 8;
constexpr int DialogLine1 = 40;
constexpr int DialogLine2 = 41;
constexpr int DialogOk = 42;
constexpr int DialogCancel = 43;
constexpr int DialogCaption = 44;
constexpr int WelcomeLine1 = 50;
constexpr int WelcomeLine2 = 51;
constexpr int DestinationLine1 = 65;
constexpr int DestinationLine2 = 66;
}  // namespace Slot

// The line break of the combined texts: line feed, then carriage return.
inline constexpr char16_t kLineBreak[] = u"\n\r";

// ApplyLanguage: needs state.ArchiveTitle and the language dialog. Sets the
// dialog's Label1, buttons and caption, state.MissingPartsText (slot 8, even
// when empty), Label33 and Label26.
void ApplyLanguage(const container::TLanguageBlock& block, SharedState& state, WizardView& view);

}  // namespace tolmera::wizard
