// The start-up sequence that runs when the wizard window is created.
#pragma once

#include <string>

#include "container/shared_state.h"
#include "wizard/view.h"

namespace tolmera::wizard {

// Said when the installer is cut or altered; the program then ends.
inline constexpr char16_t kDamagedInstallerText[] =
    u"Файл установки повреждён или загружен не полностью. Загрузите его снова.";

// FormCreate: finds the container in the executable `exePath`, fills `state`,
// applies the first language block, joins a split container (after a 5000 ms
// pause) and gives the window its caption and welcome text.
//
// Before the window is shown the whole container is checked (the trailer and
// the part chain, then its checksum or its catalogue): a cut or altered
// installer, also one cut inside its header, gets kDamagedInstallerText in
// the start-up error box and the application's end. Only a bare stub, with
// nothing behind its image, keeps the design-time texts. An error of a
// step ends the sequence there and is shown in the start-up error box; an
// error or a failure while joining parts also requests the application's end.
// `assemblyPauseMs` is the pause before joining parts (tests shorten it).
void FormCreate(container::SharedState& state, WizardView& view, const std::u16string& exePath,
                unsigned assemblyPauseMs = 5000);

// The destination folder preset: the folder part of `exePath`, without a
// trailing separator except for a drive's root ("C:\Setup.exe" gives "C:\").
std::u16string DefaultDestination(const std::u16string& exePath);

// The application's title: the executable's file name without its folder, cut
// before its first "." ("C:\A\Setup.new.exe" gives "Setup").
std::u16string ApplicationTitle(const std::u16string& exePath);


}  // namespace tolmera::wizard
