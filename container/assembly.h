// Joining a container split over part files into one temporary file.
#pragma once

#include <functional>
#include <string>

#include "container/shared_state.h"

namespace tolmera::container {

// Shows a message (Windows-1251 text) in a box with an OK button.
using ShowMessageFn = std::function<void(const std::string& text)>;

// The name of the part that `suffix` (Windows-1251 bytes) names: `exePath`
// without its last 3 characters, followed by the suffix.
std::u16string PartFileName(const std::u16string& exePath, const std::string& suffix);

// AssembleParts: joins the executable and its parts into "<TempFolder>\arh.tmp"
// (the executable less its trailer, each part less its trailer, the last part
// whole) and returns true when the joined file is complete and closed.
//
// Sets state.TempFolder always and state.ContainerPath once the temporary file
// exists. Returns false without a message when ExtraParts is 0 and the
// executable's trailer is not "@000@". Shows state.MissingPartsText and
// returns false when the chain breaks: a part is missing, a trailer's length
// byte exceeds 5, a part is shorter than 6 bytes, or a trailer names a file
// already joined (which would repeat without end). File errors (a part that
// cannot be opened or read, a temporary file held by another process) throw.
bool AssembleParts(SharedState& state, const ShowMessageFn& showMessage);

}  // namespace tolmera::container
