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

enum class AssemblyResult {
  Joined,       // the joined file is complete and closed
  PartMissing,  // a part named in the builder's form is not there; the message was shown
  Damaged,      // the executable or a part is not what the builder wrote (cut, altered)
};

// AssembleParts: joins the executable and its parts into a temporary file of
// this copy's own (the executable less its trailer, each part less its
// trailer, the last part whole). Each piece counts up to where its data ends
// (engine::DataEnd), so a signed executable's certificate table is left out.
//
// The temporary file is "<TempFolder>\arh.tmp", or "arh-N.tmp" with the
// smallest N whose name is free: it is created only if no file of that name
// exists, so a second copy of the program never writes into, or later
// removes, the first copy's file. Sets state.TempFolder always, and
// state.ContainerPath and state.TempFile once the file exists.
//
// Damaged without a temporary file when ExtraParts is 0 and the executable's
// trailer is not "@000@". Damaged when the chain breaks in a way a missing
// download cannot explain: a trailer that names a missing part but is not of
// the builder's form "@ddd@", a length byte above 5, a part shorter than 6
// bytes, a part named twice. A missing part named in the builder's form shows
// state.MissingPartsText. File errors (a part that cannot be opened or read,
// a temporary file that cannot be created) throw.
AssemblyResult AssembleParts(SharedState& state, const ShowMessageFn& showMessage);

}  // namespace tolmera::container
